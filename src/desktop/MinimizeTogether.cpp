#include "MinimizeTogether.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

MinimizeTogether::MinimizeTogether(QWidget &main, QWidget &follower)
    : QObject(&follower)
    , m_main(main)
    , m_follower(follower)
{
    main.installEventFilter(this);
    follower.installEventFilter(this);
}

void MinimizeTogether::setFollowerEntry(bool) {}

void MinimizeTogether::restoreFollower() {}

void MinimizeTogether::activateMain() {}

bool MinimizeTogether::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && watched == &m_main)
        mainStateChanged();
    // Qt's show comes before the window is mapped, so the entry is set in time.
    if ((event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show) && watched == &m_follower)
        showFollowerEntry();
    // The follower's native window exists once it is shown, not at start-up.
    if (event->type() == QEvent::Show && watched == &m_follower)
        m_follower.windowHandle()->installEventFilter(this);
    // Managers that focus every window they map give the focus back only
    // once the follower is mapped.
    if (event->type() == QEvent::Expose && watched == m_follower.windowHandle() && m_focusBackToMain) {
        m_focusBackToMain = false;
        focusMain();
    }
    return false;
}

void MinimizeTogether::mainStateChanged()
{
    const bool mainMinimized = m_main.isMinimized();
    if (mainMinimized && m_follower.isVisible() && !m_follower.isMinimized()) {
        m_followerTakenAway = true;
        // Some managers minimize only windows that have an entry.
        setFollowerEntry(true);
        m_follower.setWindowState(m_follower.windowState() | Qt::WindowMinimized);
    } else if (!mainMinimized && m_followerTakenAway) {
        m_followerTakenAway = false;
        // Restored before Qt maps it again, so that it comes back without the
        // focus; where it is restored by activation, the focus goes back to
        // the main window.
        restoreFollower();
        m_follower.setWindowState(m_follower.windowState() & ~Qt::WindowMinimized);
        focusMain();
        m_focusBackToMain = true;
    }
}

void MinimizeTogether::focusMain()
{
    m_main.activateWindow();
    activateMain();
}

void MinimizeTogether::showFollowerEntry()
{
    if (m_follower.windowHandle())
        setFollowerEntry(m_follower.isMinimized());
}
