#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWindow;

// What Mirbel asks of the desktop about one of its windows: the frame it
// will be given, its task-list entry, and minimizing and restoring. The
// build picks the platform's implementation: X11Window.cpp asks an X11
// window manager in the EWMH and ICCCM conventions; WindowsWindow.cpp asks
// Windows, which frames windows itself (NoWindowManager.cpp). Where the
// window is not on the platform the unit knows (an offscreen test, no X
// server) every request does nothing and every answer is empty, but for
// isMaximized, which is then Qt's own state.
class DesktopWindow
{
public:
    explicit DesktopWindow(QWindow &window);

    // Whether a window manager of its own frames the window, so that the
    // frame is learned from it; otherwise the platform knows the frame.
    bool framedByWindowManager() const;
    // The running window manager's name, as it tells it; empty if it does not.
    QString managerName() const;

    // Where the platform frames windows itself (Windows), the frame users see
    // around the window, without the resize border that Windows 10 and 11
    // draw invisible; elsewhere none.
    std::optional<QMargins> visibleFrame() const;

    // Asks the window manager for the frame it will give the window, without
    // waiting: managers that answer publish it as frameExtents() soon after.
    void askFrameExtents() const;
    // Whether the window manager answers that request before the window is mapped.
    bool answersFrameRequest() const;
    // The frame as the window manager has published it, if it has; an empty
    // one is none.
    std::optional<QMargins> frameExtents() const;
    // Calls done at once if the window manager has published a frame, else
    // once it publishes one, an empty one included, or after a second if it
    // never does; nothing waits meanwhile.
    void whenFrameKnown(const std::function<void()> &done) const;
    // Likewise once the window manager has taken the mapped window on (WM_STATE).
    void whenManaged(const std::function<void()> &done) const;
    // Likewise once it has also put the window in its frame and shown it.
    void whenFramed(const std::function<void()> &done) const;

    // Whether the window manager can be kept from taking a window on until
    // the hints written as it is mapped are complete: an X server grab does
    // that, except under Xwayland, which ignores grabs.
    bool holdsManagerBackAtMap() const;
    // Whether the window manager puts a new window's frame where its centre
    // gravity asks, so that the frame need not be known to centre it.
    bool honoursCentreGravity() const;
    // The client area's corner at which, mapped with centre gravity, a frame
    // of about likelyFrame's size lands with its corner at outerCorner: the
    // two centres coincide, their odd half pixel rounded as the manager does.
    QPoint centreGravityCorner(QPoint outerCorner, QMargins likelyFrame) const;
    // Maps the window through show with centre gravity, for its first
    // mapping only: once framed, the client area stays where it is when the
    // window is unmapped and mapped again.
    void showWithCentreGravity(const std::function<void()> &show) const;

    // Whether the window has an entry of its own in task lists and pagers.
    void setTaskListEntry(bool shown) const;
    // Where the platform has owned windows (Windows), makes the window owned
    // by owner, a window of the program that is never shown, and says so: it
    // then has no task-list entry, and no tie in stacking to the program's
    // other windows. Elsewhere nothing changes.
    bool makeOwnedBy(QWindow &owner) const;
    // For a window makeOwnedBy made owned: takes it off the screen, or puts
    // it back in its state without activating it, while Qt still has it
    // shown, as the platform does with the windows of a minimized owner.
    void setWithdrawn(bool withdrawn) const;

    // Maximized, in either direction, as the window manager has it now.
    bool isMaximized() const;
    // Maps the window through show, starting minimized or not whatever Qt
    // asks for: Qt asks for the state it last set, not the one the window had.
    void showInState(bool minimized, const std::function<void()> &show) const;
    // Back from minimized, through the request every window manager obeys.
    void restore() const;
    // Makes the window the active one.
    void activate() const;

private:
    QWindow *m_window = nullptr;
    quintptr m_id = 0; // the native window on the platform the unit knows; else 0
};
