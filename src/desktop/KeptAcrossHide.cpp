#include "KeptAcrossHide.h"

#include <QEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

KeptAcrossHide::KeptAcrossHide(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    window.installEventFilter(this);
}

bool KeptAcrossHide::showAgain(QWidget &window)
{
    auto *kept = window.findChild<KeptAcrossHide *>(QString(), Qt::FindDirectChildrenOnly);
    if (kept)
        kept->showAsLeft();
    return kept != nullptr;
}

bool KeptAcrossHide::isMaximized() const
{
    return m_window.windowHandle()->windowStates() & Qt::WindowMaximized;
}

void KeptAcrossHide::showInState(bool)
{
    m_window.show();
}

void KeptAcrossHide::whenFramed(const std::function<void()> &done)
{
    done();
}

bool KeptAcrossHide::keptMaximized() const
{
    return false;
}

void KeptAcrossHide::showAsLeft()
{
    if (!m_kept) {
        showInState(false);
        return;
    }
    m_window.setGeometry(m_kept->normalGeometry);
    const bool minimized = m_kept->states & Qt::WindowMinimized;
    // A window mapped maximized is restored to its maximized size by some
    // managers (icewm); one maximized once mapped and framed comes back to
    // its size and place. Some keep the state across the hide (fluxbox); a
    // second maximize there makes the maximized size the one to restore to.
    const bool maximizeWhenMapped = !minimized && (m_kept->states & Qt::WindowMaximized);
    m_window.setWindowState(maximizeWhenMapped ? m_kept->states & ~Qt::WindowMaximized : m_kept->states);
    showInState(minimized);
    if (maximizeWhenMapped)
        whenFramed([this] {
            m_restoreTo = m_kept->normalGeometry;
            if (!keptMaximized())
                m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
        });
}

namespace {

bool FillsTheDesktopInADirection(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect desktop = window.screen()->availableGeometry();
    return frame.height() >= desktop.height() || frame.width() >= desktop.width();
}

} // namespace

// The place the window has shown normal. Some managers give a window its
// maximized size and place before they tell its state, which they have
// set on the window by then, or they do not yet have.
void KeptAcrossHide::notePlace()
{
    if (isMaximized()) {
        m_fillingGeometry.reset();
    } else if (FillsTheDesktopInADirection(m_window)) {
        m_fillingGeometry = m_window.geometry();
    } else {
        m_normalGeometry = m_window.geometry();
        m_fillingGeometry.reset();
    }
}

// A filling place that no maximized state followed is the user's own.
QRect KeptAcrossHide::normalGeometry() const
{
    return m_fillingGeometry.value_or(m_normalGeometry);
}

// Put back once the place the manager gave it has been seen, and only once
// it is maximized in neither direction: a manager may take the two back one
// at a time.
void KeptAcrossHide::putBackOnceRestored()
{
    if (!m_restoring || isMaximized())
        return;
    m_restoring = false;
    QMetaObject::invokeMethod(
        this, [this, normal = *std::exchange(m_restoreTo, std::nullopt)] { m_window.setGeometry(normal); },
        Qt::QueuedConnection);
}

bool KeptAcrossHide::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        notePlace();
        putBackOnceRestored();
        break;
    // Only the program's own hide is a leaving: the platform's (minimized,
    // or mapped iconic on the way to a state) comes amid a manager's moves.
    case QEvent::Hide:
        if (event->spontaneous())
            break;
        m_kept = Kept{normalGeometry(), m_window.windowState()};
        m_restoreTo.reset();
        m_restoring = false;
        break;
    // mutter 48 now and then takes a window maximized on its return for one
    // mapped maximized, which it restores to a size of its own choosing.
    case QEvent::WindowStateChange:
        if (m_window.windowState() & Qt::WindowMaximized)
            m_fillingGeometry.reset();
        if (m_restoreTo && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMaximized)
            && !(m_window.windowState() & Qt::WindowMaximized))
            m_restoring = true;
        putBackOnceRestored();
        break;
    default:
        break;
    }
    return false;
}
