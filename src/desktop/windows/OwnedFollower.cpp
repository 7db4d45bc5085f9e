#include "OwnedFollower.h"

#include <QEvent>
#include <QWidget>

#include <windows.h>

OwnedFollower::OwnedFollower(QWidget &main, QWidget &follower)
    : QObject(&follower)
    , m_main(main)
    , m_follower(follower)
{
    main.installEventFilter(this);
    follower.installEventFilter(this);
}

bool OwnedFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == &m_follower && !m_hiddenOwner)
        makeOwned();
    if (event->type() == QEvent::WindowStateChange && watched == &m_main)
        mainStateChanged();
    return false;
}

// Qt makes a window's transient parent its owner as it shows the window; the
// owner needs a native window for that, which is never shown.
void OwnedFollower::makeOwned()
{
    m_hiddenOwner = std::make_unique<QWindow>();
    m_hiddenOwner->create();
    m_follower.windowHandle()->setTransientParent(m_hiddenOwner.get());
}

void OwnedFollower::mainStateChanged()
{
    const bool mainMinimized = m_main.isMinimized();
    if (mainMinimized && m_follower.isVisible() && !m_followerTakenAway) {
        m_followerTakenAway = true;
        setWithdrawn(true);
    } else if (!mainMinimized && m_followerTakenAway) {
        m_followerTakenAway = false;
        setWithdrawn(false);
    }
}

// Off the screen, or back in its state without activating it, while Qt still
// has it shown, as Windows does with the windows of a minimized owner.
void OwnedFollower::setWithdrawn(bool withdrawn) const
{
    ShowWindow(reinterpret_cast<HWND>(m_follower.winId()), withdrawn ? SW_HIDE : SW_SHOWNA);
}
