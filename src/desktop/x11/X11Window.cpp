#include "X11Window.h"

#include "EventWatch.h"
#include "XcbReply.h"

#include <QDeadlineTimer>
#include <QWindow>

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t NormalState = XCB_ICCCM_WM_STATE_NORMAL, IconicState = XCB_ICCCM_WM_STATE_ICONIC;
constexpr uint32_t CentreGravity = XCB_GRAVITY_CENTER, StaticGravity = XCB_GRAVITY_STATIC;
constexpr auto FromApplication = XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL;

std::vector<xcb_atom_t> NetWmState(xcb_ewmh_connection_t &ewmh, xcb_window_t window)
{
    xcb_ewmh_get_atoms_reply_t states;
    if (!xcb_ewmh_get_wm_state_reply(&ewmh, xcb_ewmh_get_wm_state(&ewmh, window), &states, nullptr))
        return {};
    std::vector<xcb_atom_t> atoms(states.atoms, states.atoms + states.atoms_len);
    xcb_ewmh_get_atoms_reply_wipe(&states);
    return atoms;
}

} // namespace

X11Window::X11Window(X11Manager &manager, QWindow &window)
    : m_manager(manager)
    , m_window(window)
    , m_id(xcb_window_t(window.winId()))
{
}

void X11Window::askFrameExtents() const
{
    xcb_ewmh_request_frame_extents(&m_manager.ewmh(), 0, m_id);
    xcb_flush(connection());
}

// An empty frame is none: a manager still starting (kwin) or one that frames
// a window only as it maps it (mutter 48) tells 0,0,0,0 first.
std::optional<QMargins> X11Window::frameExtents() const
{
    xcb_ewmh_get_extents_reply_t extents;
    if (!xcb_ewmh_get_frame_extents_reply(&m_manager.ewmh(), xcb_ewmh_get_frame_extents(&m_manager.ewmh(), m_id),
                                          &extents, nullptr))
        return std::nullopt;
    const QMargins frame(int(extents.left), int(extents.top), int(extents.right), int(extents.bottom));
    return frame.isNull() ? std::nullopt : std::optional(frame);
}

void X11Window::whenFrameKnown(const std::function<void()> &done) const
{
    if (frameExtents()) {
        done();
        return;
    }
    // An answer after the look still reaches the watch: Qt hands on events
    // only from the event loop.
    new EventWatch(m_window, EventWatch::propertyChanged(m_id, m_manager.ewmh()._NET_FRAME_EXTENTS), done,
                   EventWatch::FrameAnswerTimeoutMs);
}

// Normal or minimized: the window manager owns the window's state.
bool X11Window::isManaged() const
{
    xcb_connection_t *c = connection();
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, false, m_id, m_manager.wmState(), m_manager.wmState(), 0, 2), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return false;
    const uint32_t state = *static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return state == NormalState || state == IconicState;
}

// A window Qt has not mapped yet has not been taken on: the watch alone
// serves, without asking the server.
void X11Window::whenManaged(const std::function<void()> &done) const
{
    if (m_window.isVisible() && isManaged()) {
        done();
        return;
    }
    new EventWatch(m_window, EventWatch::propertyChanged(m_id, m_manager.wmState()), done);
}

// Unmapped, or mapped (viewable too: mapped with every window it lies in).
bool X11Window::isMapped() const
{
    xcb_connection_t *c = connection();
    XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_id), nullptr));
    return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

bool X11Window::isShownInFrame() const
{
    xcb_connection_t *c = connection();
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_id), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_id), nullptr));
    return tree && tree->parent != tree->root;
}

// Each reparent or exposure of the window is a time to look.
void X11Window::whenShownInFrame(const std::function<void()> &done, QDeadlineTimer deadline) const
{
    if (isShownInFrame() || deadline.hasExpired()) {
        done();
        return;
    }
    new EventWatch(m_window, EventWatch::reparentedOrExposed(m_id), [manager = &m_manager, window = &m_window, done,
                                                                     deadline] {
        X11Window(*manager, *window).whenShownInFrame(done, deadline);
    });
}

// mutter 48 frames a window some time after it has taken it on, in a client
// of its own, and places it only as it shows the frame: a window maximized
// before that is restored with its frame where its client area was, or to a
// size of mutter's choosing.
void X11Window::whenFramed(const std::function<void()> &done) const
{
    whenManaged([manager = &m_manager, window = &m_window, done] {
        X11Window(*manager, *window).whenShownInFrame(done, QDeadlineTimer(EventWatch::AnswerTimeoutMs));
    });
}

// The size hints with this gravity, and with the position the user's (as Qt
// says) or the program's: kwin first maps a window placed by the user with
// centre gravity at the origin and moves it after, where it maps the
// program's at once. The position is the one Qt has given the native window.
xcb_size_hints_t X11Window::placementHints(uint32_t gravity, bool usersPosition) const
{
    xcb_connection_t *c = connection();
    xcb_size_hints_t hints{};
    xcb_icccm_get_wm_normal_hints_reply(c, xcb_icccm_get_wm_normal_hints(c, m_id), &hints, nullptr);
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, m_id), nullptr));
    if (geometry)
        xcb_icccm_size_hints_set_position(&hints, usersPosition, geometry->x, geometry->y);
    xcb_icccm_size_hints_set_win_gravity(&hints, xcb_gravity_t(gravity));
    return hints;
}

// Maps the window through show, with the X server grabbed from the moment
// Qt starts writing the native window's hints until afterMap, whose requests
// must reach the window manager before the map does, has run. Qt tells the
// native window it is shown once the widgets' Show handlers have run and its
// place is set, just before it writes the hints: beforeGrab runs then, and
// the grab only after it, so that a program stopped in a handler cannot hold
// up every other client of the display.
void X11Window::showWithMapGrabbed(const std::function<void()> &show, const std::function<void()> &beforeGrab,
                                   const std::function<void()> &afterMap) const
{
    class GrabAtNativeShow : public QObject
    {
    public:
        GrabAtNativeShow(xcb_connection_t *connection, const std::function<void()> &beforeGrab)
            : m_connection(connection)
            , m_beforeGrab(beforeGrab)
        {
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show && !grabbed) {
                m_beforeGrab();
                xcb_grab_server(m_connection);
                grabbed = true;
            }
            return false;
        }
        bool grabbed = false;

    private:
        xcb_connection_t *m_connection;
        const std::function<void()> &m_beforeGrab;
    } grab(connection(), beforeGrab);
    m_window.installEventFilter(&grab);
    show();
    m_window.removeEventFilter(&grab);
    if (!grab.grabbed)
        beforeGrab();
    afterMap();
    if (grab.grabbed)
        xcb_ungrab_server(connection());
    xcb_flush(connection());
}

void X11Window::showWithCentreGravity(const std::function<void()> &show) const
{
    // Qt writes the size hints, gravity included, as it maps the window; the
    // grab keeps the window manager from reading them before they are changed.
    xcb_size_hints_t hints{};
    showWithMapGrabbed(
        show, [&] { hints = placementHints(CentreGravity, false); },
        [&] { xcb_icccm_set_wm_normal_hints(connection(), m_id, &hints); });
    // A manager that withdraws a window puts its client area where its
    // gravity says a new frame would keep the old frame's place; Qt would map
    // it there. Switched as the program hides the window, before Qt unmaps
    // it: switched while it is shown, mutter 51 places the window anew, a
    // pixel taller for a moment.
    QObject::connect(
        &m_window, &QWindow::visibleChanged, &m_window,
        [manager = &m_manager, window = &m_window](bool visible) {
            if (visible)
                return;
            const X11Window hiding(*manager, *window);
            xcb_size_hints_t hints = hiding.placementHints(StaticGravity, true);
            xcb_icccm_set_wm_normal_hints(hiding.connection(), hiding.m_id, &hints);
        },
        Qt::SingleShotConnection);
}

void X11Window::showInState(bool minimized, const std::function<void()> &show) const
{
    // The window manager reads the start state when the map reaches it; the
    // grab holds it back until the state is the one wanted. Qt writes the
    // hints it holds as it maps the window, so they are read before.
    xcb_connection_t *c = connection();
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_get_wm_hints_reply(c, xcb_icccm_get_wm_hints(c, m_id), &hints, nullptr);
    if (minimized)
        xcb_icccm_wm_hints_set_iconic(&hints);
    else
        xcb_icccm_wm_hints_set_normal(&hints);
    showWithMapGrabbed(show, [] {}, [&] {
        xcb_icccm_set_wm_hints(c, m_id, &hints);
        // Managers that map a window normal whatever its start state minimize
        // it on the next request, before they have drawn it.
        if (minimized)
            xcb_ewmh_send_client_message(c, m_id, m_manager.root(), m_manager.wmChangeState(), 1, &IconicState);
    });
}

void X11Window::setTaskListEntry(bool shown) const
{
    xcb_ewmh_connection_t &ewmh = m_manager.ewmh();
    if (isManaged()) {
        xcb_ewmh_request_change_wm_state(&ewmh, 0, m_id, shown ? XCB_EWMH_WM_STATE_REMOVE : XCB_EWMH_WM_STATE_ADD,
                                         ewmh._NET_WM_STATE_SKIP_TASKBAR, ewmh._NET_WM_STATE_SKIP_PAGER,
                                         FromApplication);
        xcb_flush(connection());
        return;
    }
    // Before mapping, the window's own property is what the manager reads.
    std::vector<xcb_atom_t> states = NetWmState(ewmh, m_id);
    std::erase_if(states, [&](xcb_atom_t state) {
        return state == ewmh._NET_WM_STATE_SKIP_TASKBAR || state == ewmh._NET_WM_STATE_SKIP_PAGER;
    });
    if (!shown)
        states.insert(states.end(), {ewmh._NET_WM_STATE_SKIP_TASKBAR, ewmh._NET_WM_STATE_SKIP_PAGER});
    xcb_ewmh_set_wm_state(&ewmh, m_id, uint32_t(states.size()), states.data());
    xcb_flush(connection());
}

bool X11Window::isMaximized() const
{
    xcb_ewmh_connection_t &ewmh = m_manager.ewmh();
    const std::vector<xcb_atom_t> states = NetWmState(ewmh, m_id);
    return std::any_of(states.begin(), states.end(), [&](xcb_atom_t state) {
        return state == ewmh._NET_WM_STATE_MAXIMIZED_VERT || state == ewmh._NET_WM_STATE_MAXIMIZED_HORZ;
    });
}

void X11Window::activate() const
{
    // With the current time, which no earlier activation outdates.
    xcb_ewmh_request_change_active_window(&m_manager.ewmh(), 0, m_id, FromApplication, XCB_CURRENT_TIME, XCB_NONE);
    xcb_flush(connection());
}

void X11Window::restore() const
{
    // Mapping a minimized window restores it, except where minimized windows
    // stay mapped: those managers restore it when it is activated.
    if (isMapped()) {
        activate();
        return;
    }
    // A user time of 0 maps the window without giving it the focus.
    xcb_ewmh_connection_t &ewmh = m_manager.ewmh();
    xcb_window_t timeWindow = XCB_NONE;
    if (!xcb_ewmh_get_wm_user_time_window_reply(&ewmh, xcb_ewmh_get_wm_user_time_window(&ewmh, m_id), &timeWindow,
                                                nullptr))
        timeWindow = m_id;
    xcb_ewmh_set_wm_user_time(&ewmh, timeWindow, 0);
    xcb_map_window(connection(), m_id);
    xcb_flush(connection());
}
