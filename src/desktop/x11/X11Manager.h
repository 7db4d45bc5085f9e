#pragma once

#include <QMargins>
#include <QPoint>
#include <QString>

#include <optional>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

// The X server Qt draws on and the window manager running there: the
// connection with the atoms of the EWMH and ICCCM conventions, what the
// manager tells of itself, and its ways that differ from the conventions.
class X11Manager
{
public:
    // The one of this session, made at the first call; none where Qt does
    // not draw on an X server.
    static X11Manager *ofThisSession();
    ~X11Manager();
    X11Manager(const X11Manager &) = delete;
    X11Manager &operator=(const X11Manager &) = delete;

    xcb_connection_t *connection() const { return m_ewmh.connection; }
    xcb_ewmh_connection_t &ewmh() { return m_ewmh; }
    xcb_window_t root() const { return m_ewmh.screens[0]->root; }
    xcb_atom_t wmState() const { return m_wmState; }
    xcb_atom_t wmChangeState() const { return m_wmChangeState; }

    // The manager's name, as it tells it on its check window; empty if it does not.
    const QString &name();

    // Whether the manager answers a request for a window's frame before the
    // window is mapped.
    bool answersFrameRequest();
    // Whether the manager can be kept from taking a window on until the hints
    // written as it is mapped are complete: an X server grab does that,
    // except under Xwayland, which ignores grabs.
    bool holdsBackAtMap();
    // Whether the manager puts a new window's frame where its centre gravity
    // asks, so that the frame need not be known to centre it.
    bool honoursCentreGravity();
    // The client area's corner at which, mapped with centre gravity, a frame
    // of about likelyFrame's size lands with its corner at outerCorner: the
    // two centres coincide, their odd half pixel rounded as the manager does.
    QPoint centreGravityCorner(QPoint outerCorner, QMargins likelyFrame);

private:
    explicit X11Manager(xcb_connection_t *connection);
    bool is(const char *name);
    bool listsFrameRequest();

    xcb_ewmh_connection_t m_ewmh{};
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    xcb_atom_t m_wmChangeState = XCB_ATOM_NONE;
    std::optional<QString> m_name;
    std::optional<bool> m_listsFrameRequest;
    std::optional<bool> m_xwayland;
};
