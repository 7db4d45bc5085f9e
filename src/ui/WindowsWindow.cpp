#include "DesktopWindow.h"

#include <QGuiApplication>
#include <QWindow>

#include <windows.h>

#include <dwmapi.h>

// Windows frames, places, minimizes and restores a window itself, as Qt asks
// it to (NoWindowManager.cpp has the requests that need no answer here). What
// is left is what Windows does for owned windows: an owned window has no
// taskbar button. It also stays in front of its owner, so a secondary window
// that may lie behind the main one is owned by a hidden window instead.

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

// Qt makes a window's transient parent its owner as it shows the window; the
// owner needs a native window for that, which is never shown.
bool DesktopWindow::makeOwnedBy(QWindow &owner) const
{
    if (!m_id)
        return false;
    owner.create();
    m_window->setTransientParent(&owner);
    return true;
}

void DesktopWindow::setWithdrawn(bool withdrawn) const
{
    if (m_id)
        ShowWindow(Handle(m_id), withdrawn ? SW_HIDE : SW_SHOWNA);
}

// The window's rectangle holds the invisible border; the frame bounds DWM
// draws do not. Qt's own frame margins leave out a border of the sizing
// frame's width whatever the frame, more than a thin fixed one has.
std::optional<QMargins> DesktopWindow::visibleFrame() const
{
    if (!m_id)
        return std::nullopt;
    const HWND window = Handle(m_id);
    RECT outer;
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &outer, sizeof outer))
        && !GetWindowRect(window, &outer))
        return std::nullopt;
    RECT client;
    POINT corner{0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &corner))
        return std::nullopt;
    const qreal ratio = m_window->devicePixelRatio();
    auto logical = [ratio](LONG pixels) { return qRound(pixels / ratio); };
    return QMargins(logical(corner.x - outer.left), logical(corner.y - outer.top),
                    logical(outer.right - corner.x - client.right), logical(outer.bottom - corner.y - client.bottom));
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
