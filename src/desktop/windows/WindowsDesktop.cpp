#include "WindowsDesktop.h"

#include "DesktopGeometry.h"
#include "NativeDesktop.h"
#include "OwnedFollower.h"
#include "WindowsKeptAcrossHide.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <windows.h>

#include <dwmapi.h>

std::unique_ptr<Desktop> NativeDesktop()
{
    return QGuiApplication::platformName() == QLatin1String("windows") ? std::make_unique<WindowsDesktop>()
                                                                          : nullptr;
}

void WindowsDesktop::prepare(QWidget &window)
{
    CreateAtShownSize(window);
}

void WindowsDesktop::show(QWidget &window)
{
    if (KeptAcrossHide::showAgain(window))
        return;
    prepare(window);
    new WindowsKeptAcrossHide(window);
    PlaceCentred(window, visibleFrame(window).value_or(window.windowHandle()->frameMargins()));
    window.show();
}

void WindowsDesktop::keepWithMain(QWidget &main, QWidget &follower)
{
    new OwnedFollower(main, follower);
}

// The window's rectangle holds the invisible resize border that Windows 10
// and 11 draw; the frame bounds DWM draws do not. Qt's own frame margins
// leave out a border of the sizing frame's width whatever the frame, more
// than a thin fixed one has.
std::optional<QMargins> WindowsDesktop::visibleFrame(const QWidget &window) const
{
    const HWND handle = reinterpret_cast<HWND>(window.winId());
    RECT outer;
    if (FAILED(DwmGetWindowAttribute(handle, DWMWA_EXTENDED_FRAME_BOUNDS, &outer, sizeof outer))
        && !GetWindowRect(handle, &outer))
        return std::nullopt;
    RECT client;
    POINT corner{0, 0};
    if (!GetClientRect(handle, &client) || !ClientToScreen(handle, &corner))
        return std::nullopt;
    const qreal ratio = window.windowHandle()->devicePixelRatio();
    auto logical = [ratio](LONG pixels) { return qRound(pixels / ratio); };
    return QMargins(logical(corner.x - outer.left), logical(corner.y - outer.top),
                    logical(outer.right - corner.x - client.right), logical(outer.bottom - corner.y - client.bottom));
}
