#pragma once

#include <QMargins>

#include <functional>
#include <optional>

class QWindow;

// What Mirbel asks of an X11 window manager, in the EWMH and ICCCM
// conventions: the frame it will give a window, the window's task-list
// entry, and minimizing and restoring. Elsewhere (another platform,
// no window manager) every request does nothing and every answer is empty.
class X11Window
{
public:
    explicit X11Window(QWindow &window);

    bool isX11() const { return m_id != 0; }

    // The frame the window manager gives the window: asked before the window
    // is mapped, and answered within a short wait by managers that support it.
    std::optional<QMargins> requestFrameExtents() const;
    // The frame as the window manager has published it, if it has.
    std::optional<QMargins> frameExtents() const;

    // Whether the window has an entry of its own in task lists and pagers.
    void setTaskListEntry(bool shown) const;
    bool hasTaskListEntry() const;

    // Minimized (iconic) as the window manager sees it.
    bool isMinimized() const;
    // Maps the window through show, starting minimized or not whatever Qt
    // asks for: Qt asks for the state it last set, not the one the window had.
    void showInState(bool minimized, const std::function<void()> &show) const;
    void minimize() const;
    // Back from minimized, through the request every window manager obeys.
    void restore() const;
    // Makes the window the active one.
    void activate() const;

private:
    unsigned m_id = 0;
};
