#include "DesktopWindow.h"

#include <QGuiApplication>
#include <QWindow>

#include <windows.h>

// Windows frames, places, minimizes and restores a window itself, as Qt asks
// it to (NoWindowManager.cpp has the requests that need no answer here). What
// is left is what Windows does for owned windows: an owned window has no
// taskbar button, stays in front of its owner, and is hidden while its owner
// is minimized and shown again when it is restored.

namespace {

HWND Handle(quintptr id)
{
    return reinterpret_cast<HWND>(id);
}

} // namespace

DesktopWindow::DesktopWindow(QWindow &window)
    : m_window(&window)
{
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        m_id = window.winId();
}

// The taskbar button follows ownership, which makeOwnedBy sets.
void DesktopWindow::setTaskListEntry(bool) const {}

// Qt makes a window's transient parent its owner as it shows the window.
bool DesktopWindow::makeOwnedBy(QWindow &owner) const
{
    if (!m_id)
        return false;
    m_window->setTransientParent(&owner);
    return true;
}

bool DesktopWindow::isMaximized() const
{
    return m_id ? bool(IsZoomed(Handle(m_id))) : bool(m_window->windowStates() & Qt::WindowMaximized);
}

// Qt shows a window in the state it was given, minimized included.
void DesktopWindow::showInState(bool, const std::function<void()> &show) const
{
    show();
}

void DesktopWindow::restore() const
{
    if (m_id && IsIconic(Handle(m_id)))
        ShowWindow(Handle(m_id), SW_SHOWNOACTIVATE);
}

void DesktopWindow::activate() const
{
    if (m_id)
        SetForegroundWindow(Handle(m_id));
}
