#pragma once

#include "X11Manager.h"

#include <QDeadlineTimer>
#include <QMargins>

#include <xcb/xcb_icccm.h>

#include <functional>
#include <optional>

class QWindow;

// One of the program's windows as the X11 window manager sees it: its frame,
// its state and the requests about it, in the EWMH and ICCCM conventions.
// Each call that waits for the manager calls back from the event loop, or
// after a second if the manager never answers; nothing blocks meanwhile.
class X11Window
{
public:
    X11Window(X11Manager &manager, QWindow &window);

    // Asks the manager for the frame it will give the window, without
    // waiting: managers that answer publish it as frameExtents() soon after.
    void askFrameExtents() const;
    // The frame as the manager has published it, if it has; an empty one is none.
    std::optional<QMargins> frameExtents() const;
    // Calls done at once if the manager has published a frame, else once it
    // publishes one, an empty one included.
    void whenFrameKnown(const std::function<void()> &done) const;
    // Likewise once the manager has taken the mapped window on (WM_STATE).
    void whenManaged(const std::function<void()> &done) const;
    // Likewise once it has also put the window in its frame and shown it.
    void whenFramed(const std::function<void()> &done) const;

    // Maps the window through show with centre gravity, for its first
    // mapping only: once framed, the client area stays where it is when the
    // window is unmapped and mapped again.
    void showWithCentreGravity(const std::function<void()> &show) const;
    // Maps the window through show, starting minimized or not.
    void showInState(bool minimized, const std::function<void()> &show) const;

    // Whether the window has an entry of its own in task lists and pagers.
    void setTaskListEntry(bool shown) const;
    // Maximized, in either direction, as the manager has it now.
    bool isMaximized() const;
    // Back from minimized, through the request every manager obeys.
    void restore() const;
    // Makes the window the active one.
    void activate() const;

private:
    bool isManaged() const;
    bool isMapped() const;
    bool isShownInFrame() const;
    void whenShownInFrame(const std::function<void()> &done, QDeadlineTimer deadline) const;
    xcb_size_hints_t placementHints(uint32_t gravity, bool usersPosition) const;
    void showWithMapGrabbed(const std::function<void()> &show, const std::function<void()> &beforeGrab,
                            const std::function<void()> &afterMap) const;
    xcb_connection_t *connection() const { return m_manager.connection(); }

    X11Manager &m_manager;
    QWindow &m_window;
    xcb_window_t m_id;
};
