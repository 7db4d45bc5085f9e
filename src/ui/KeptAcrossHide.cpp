#include "KeptAcrossHide.h"

#include "DesktopWindow.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

KeptAcrossHide::KeptAcrossHide(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    window.installEventFilter(this);
}

void KeptAcrossHide::showAsLeft()
{
    if (!m_kept) {
        m_window.show();
        return;
    }
    m_window.setGeometry(m_kept->normalGeometry);
    m_window.setWindowState(m_kept->states);
    DesktopWindow(*m_window.windowHandle()).showInState(m_kept->states & Qt::WindowMinimized, [this] { m_window.show(); });
}

bool KeptAcrossHide::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    // The place as the user sees it: window managers move minimized and
    // unmapped windows where they like and tell Qt so.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        if (m_window.isVisible() && !m_window.isMinimized())
            m_normalGeometry = m_window.normalGeometry();
        break;
    // Qt's own hide, before the window manager has answered the unmapping.
    case QEvent::Hide:
        if (!event->spontaneous()) {
            Qt::WindowStates states = m_window.windowState();
            if (DesktopWindow(*m_window.windowHandle()).isMinimized())
                states |= Qt::WindowMinimized;
            m_kept = Kept{m_normalGeometry.isValid() ? m_normalGeometry : m_window.normalGeometry(), states};
        }
        break;
    default:
        break;
    }
    return false;
}
