#include "DesktopWindow.h"

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Atoms are interned once: each costs a round trip to the server.
xcb_atom_t Atom(const char *name)
{
    static std::map<std::string, xcb_atom_t> interned;
    const auto known = interned.find(name);
    if (known != interned.end())
        return known->second;
    xcb_connection_t *c = Connection();
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    interned.emplace(name, atom);
    return atom;
}

xcb_window_t Root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

std::vector<uint32_t> Property(xcb_window_t window, const char *name, xcb_atom_t type, uint32_t longs = 64)
{
    xcb_connection_t *c = Connection();
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, false, window, Atom(name), type, 0, longs), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::string StringProperty(xcb_window_t window, const char *name)
{
    xcb_connection_t *c = Connection();
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, false, window, Atom(name), Atom("UTF8_STRING"), 0, 64), nullptr));
    if (!reply || reply->format != 8)
        return {};
    const auto *text = static_cast<const char *>(xcb_get_property_value(reply.get()));
    return {text, text + xcb_get_property_value_length(reply.get())};
}

// The running window manager's name, as it tells it on its check window.
const std::string &ManagerName()
{
    static const std::string name = [] {
        const std::vector<uint32_t> check = Property(Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        return check.empty() ? std::string() : StringProperty(check.front(), "_NET_WM_NAME");
    }();
    return name;
}

bool ManagerIs(const char *name)
{
    return ManagerName().starts_with(name);
}

bool ListsFrameRequest()
{
    static const bool listed = [] {
        const std::vector<uint32_t> supported = Property(Root(), "_NET_SUPPORTED", XCB_ATOM_ATOM, 4096);
        return std::find(supported.begin(), supported.end(), Atom("_NET_REQUEST_FRAME_EXTENTS")) != supported.end();
    }();
    return listed;
}

// A message to the window manager about a window, sent to the root window as EWMH asks.
void SendToManager(xcb_window_t window, const char *type, std::array<uint32_t, 5> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(type);
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    xcb_send_event(Connection(), false, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(Connection());
}

// Unmapped, mapped, or viewable too (mapped with every window it lies in).
uint8_t MapState(xcb_window_t window)
{
    xcb_connection_t *c = Connection();
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return reply ? reply->map_state : uint8_t(XCB_MAP_STATE_UNMAPPED);
}

constexpr uint32_t StateRemove = 0, StateAdd = 1, FromApplication = 1, NormalState = 1, IconicState = 3;

// Normal or minimized: the window manager owns the window's state.
bool IsManaged(xcb_window_t window)
{
    const std::vector<uint32_t> state = Property(window, "WM_STATE", Atom("WM_STATE"));
    return !state.empty() && (state.front() == NormalState || state.front() == IconicState);
}

constexpr uint32_t CentreGravity = 5, StaticGravity = 10;

// The size hints with this gravity, and with the position the user's (as Qt
// says) or the program's: kwin first maps a window placed by the user with
// centre gravity at the origin and moves it after, where it maps the
// program's at once. Qt writes the same hints again as it maps the window.
std::vector<uint32_t> PlacementHints(xcb_window_t window, uint32_t gravity, bool usersPosition)
{
    constexpr uint32_t UserPosition = 1 << 0, ProgramPosition = 1 << 2, GravityGiven = 1 << 9, GravityField = 17;
    std::vector<uint32_t> hints = Property(window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    hints.resize(std::max<size_t>(hints.size(), GravityField + 1));
    // The position fields, which Qt fills in from the window's place.
    xcb_connection_t *c = Connection();
    if (Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        geometry) {
        hints[1] = uint32_t(geometry->x);
        hints[2] = uint32_t(geometry->y);
    }
    hints[0] &= ~(UserPosition | ProgramPosition);
    hints[0] |= GravityGiven | (usersPosition ? UserPosition : ProgramPosition);
    hints[GravityField] = gravity;
    return hints;
}

void SetPlacement(xcb_window_t window, uint32_t gravity, bool usersPosition)
{
    const std::vector<uint32_t> hints = PlacementHints(window, gravity, usersPosition);
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, uint32_t(hints.size()), hints.data());
}

// Maps the window through show, with the X server grabbed from the moment
// Qt starts writing the native window's hints until afterMap, whose requests
// must reach the window manager before the map does, has run. Qt tells the
// native window it is shown once the widgets' Show handlers have run and its
// place is set, just before it writes the hints: beforeGrab runs then, and
// the grab only after it, so that a program stopped in a handler cannot hold
// up every other client of the display.
void ShowWithMapGrabbed(QWindow &window, const std::function<void()> &show, const std::function<void()> &beforeGrab,
                        const std::function<void()> &afterMap)
{
    class GrabAtNativeShow : public QObject
    {
    public:
        explicit GrabAtNativeShow(const std::function<void()> &beforeGrab)
            : m_beforeGrab(beforeGrab)
        {
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show && !grabbed) {
                m_beforeGrab();
                xcb_grab_server(Connection());
                grabbed = true;
            }
            return false;
        }
        bool grabbed = false;

    private:
        const std::function<void()> &m_beforeGrab;
    } grab(beforeGrab);
    window.installEventFilter(&grab);
    show();
    window.removeEventFilter(&grab);
    if (!grab.grabbed)
        beforeGrab();
    afterMap();
    if (grab.grabbed)
        xcb_ungrab_server(Connection());
    xcb_flush(Connection());
}

} // namespace

DesktopWindow::DesktopWindow(QWindow &window)
    : m_window(&window)
{
    if (Connection())
        m_id = window.winId();
}

bool DesktopWindow::framedByWindowManager() const
{
    return m_id != 0;
}

// An empty frame is none: a manager still starting (kwin) or one that frames
// a window only as it maps it (mutter 48) tells 0,0,0,0 first.
std::optional<QMargins> DesktopWindow::frameExtents() const
{
    if (!framedByWindowManager())
        return std::nullopt;
    const std::vector<uint32_t> extents = Property(m_id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (extents.size() != 4 || std::all_of(extents.begin(), extents.end(), [](uint32_t side) { return side == 0; }))
        return std::nullopt;
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

QString DesktopWindow::managerName() const
{
    return framedByWindowManager() ? QString::fromStdString(ManagerName()) : QString();
}

// Asked only of managers that list the request: kwin, which does not,
// never answers it for a window not yet mapped.
void DesktopWindow::askFrameExtents() const
{
    if (framedByWindowManager() && ListsFrameRequest())
        SendToManager(m_id, "_NET_REQUEST_FRAME_EXTENTS", {});
}

// fluxbox lists the request but answers it only for windows it has framed,
// or with a guess that is not always the frame it then draws (1.3.7).
bool DesktopWindow::answersFrameRequest() const
{
    return framedByWindowManager() && ListsFrameRequest() && !ManagerIs("Fluxbox");
}

namespace {

// Long enough for a busy window manager's answer; a window whose manager never
// answers is shown all the same. The event loop runs meanwhile.
constexpr int ManagerAnswerTimeoutMs = 1000;

// Calls back on the first event that matches, or once the time is up. Qt
// selects property and structure events on every window it made.
class EventWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    using Matches = std::function<bool(const xcb_generic_event_t &)>;

    EventWatch(QObject &context, Matches matches, std::function<void()> done)
        : QObject(&context)
        , m_matches(std::move(matches))
        , m_done(std::move(done))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(ManagerAnswerTimeoutMs, this, &EventWatch::finish);
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        if (m_matches(*static_cast<const xcb_generic_event_t *>(message)))
            QTimer::singleShot(0, this, &EventWatch::finish);
        return false;
    }

    void finish()
    {
        if (!m_done)
            return;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        std::exchange(m_done, nullptr)();
        deleteLater();
    }

private:
    Matches m_matches;
    std::function<void()> m_done;
};

EventWatch::Matches PropertyChanged(xcb_window_t window, const char *property)
{
    return [window, atom = Atom(property)](const xcb_generic_event_t &event) {
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        return notify.window == window && notify.atom == atom;
    };
}

EventWatch::Matches ReparentedOrExposed(xcb_window_t window)
{
    return [window](const xcb_generic_event_t &event) {
        switch (event.response_type & 0x7f) {
        case XCB_REPARENT_NOTIFY:
            return reinterpret_cast<const xcb_reparent_notify_event_t &>(event).window == window;
        case XCB_EXPOSE:
            return reinterpret_cast<const xcb_expose_event_t &>(event).window == window;
        default:
            return false;
        }
    };
}

bool IsInFrame(xcb_window_t window)
{
    xcb_connection_t *c = Connection();
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree && tree->parent != tree->root;
}

} // namespace

void DesktopWindow::whenFrameKnown(const std::function<void()> &done) const
{
    if (!framedByWindowManager() || frameExtents()) {
        done();
        return;
    }
    // An answer after the look still reaches the watch: Qt hands on events
    // only from the event loop.
    new EventWatch(*m_window, PropertyChanged(m_id, "_NET_FRAME_EXTENTS"), done);
}

void DesktopWindow::whenManaged(const std::function<void()> &done) const
{
    if (!framedByWindowManager() || IsManaged(m_id)) {
        done();
        return;
    }
    new EventWatch(*m_window, PropertyChanged(m_id, "WM_STATE"), done);
}

namespace {

// Calls done once the window is in its frame and the manager shows that, or
// at the deadline: each reparent or exposure of the window is a time to look.
void WhenShownInFrame(QWindow &window, xcb_window_t id, const std::function<void()> &done, QDeadlineTimer deadline)
{
    if ((MapState(id) == XCB_MAP_STATE_VIEWABLE && IsInFrame(id)) || deadline.hasExpired()) {
        done();
        return;
    }
    new EventWatch(window, ReparentedOrExposed(id),
                   [&window, id, done, deadline] { WhenShownInFrame(window, id, done, deadline); });
}

} // namespace

// mutter 48 frames a window some time after it has taken it on, in a client
// of its own, and places it only as it shows the frame: a window maximized
// before that is restored with its frame where its client area was, or to a
// size of mutter's choosing.
void DesktopWindow::whenFramed(const std::function<void()> &done) const
{
    if (!framedByWindowManager()) {
        done();
        return;
    }
    whenManaged([window = m_window, id = m_id, done] {
        WhenShownInFrame(*window, id, done, QDeadlineTimer(ManagerAnswerTimeoutMs));
    });
}

bool DesktopWindow::holdsManagerBackAtMap() const
{
    if (!framedByWindowManager())
        return false;
    // Xwayland from 23.1 on has an extension of its name; before, only its
    // monitors are named after it.
    static const bool xwayland = [] {
        xcb_connection_t *c = Connection();
        constexpr char name[] = "XWAYLAND";
        Reply<xcb_query_extension_reply_t> reply(
            xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr));
        const QList<QScreen *> screens = QGuiApplication::screens();
        return (reply && reply->present)
            || std::any_of(screens.begin(), screens.end(),
                           [name](const QScreen *screen) { return screen->name().startsWith(name); });
    }();
    return !xwayland;
}

// openbox misreads centre gravity and icewm ignores it; both answer the
// frame request at once. Every other manager tried puts the frame's centre
// on the client's.
bool DesktopWindow::honoursCentreGravity() const
{
    return framedByWindowManager() && !ManagerIs("Openbox") && !ManagerIs("IceWM");
}

QPoint DesktopWindow::centreGravityCorner(QPoint outerCorner, QMargins likelyFrame) const
{
    // Where the frame's odd pixel falls: kwin and mutter put the frame's
    // corner on the exact centre rounded down, fluxbox halves the frame's
    // extent rounded down. (mutter before 48 tells the frame and is not
    // asked to centre.)
    const bool roundsUp = ManagerIs("KWin") || ManagerIs("Mutter") || ManagerIs("GNOME Shell");
    auto half = [roundsUp](int extent) { return roundsUp ? (extent + 1) / 2 : extent / 2; };
    return outerCorner + QPoint(half(likelyFrame.left() + likelyFrame.right()),
                                half(likelyFrame.top() + likelyFrame.bottom()));
}

void DesktopWindow::showWithCentreGravity(const std::function<void()> &show) const
{
    if (!framedByWindowManager()) {
        show();
        return;
    }
    // Qt writes the size hints, gravity included, as it maps the window; the
    // grab keeps the window manager from reading them before they are changed.
    std::vector<uint32_t> hints;
    ShowWithMapGrabbed(*m_window, show, [&] { hints = PlacementHints(m_id, CentreGravity, false); }, [&] {
        xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, m_id, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, uint32_t(hints.size()), hints.data());
    });
    // A manager that unmaps a window puts its client area where its gravity
    // says a new frame would keep the old frame's place; Qt would map it there.
    // Switched once the window has its frame, which it is given by centre
    // gravity.
    whenManaged([window = m_window, id = m_id] {
        DesktopWindow(*window).whenFrameKnown([id] {
            SetPlacement(id, StaticGravity, true);
            xcb_flush(Connection());
        });
    });
}

void DesktopWindow::setTaskListEntry(bool shown) const
{
    if (!framedByWindowManager())
        return;
    const xcb_atom_t skipTaskbar = Atom("_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = Atom("_NET_WM_STATE_SKIP_PAGER");
    if (IsManaged(m_id)) {
        SendToManager(m_id, "_NET_WM_STATE", {shown ? StateRemove : StateAdd, skipTaskbar, skipPager, FromApplication, 0});
        return;
    }
    // Before mapping, the window's own property is what the manager reads.
    std::vector<uint32_t> states = Property(m_id, "_NET_WM_STATE", XCB_ATOM_ATOM);
    std::erase_if(states, [&](uint32_t state) { return state == skipTaskbar || state == skipPager; });
    if (!shown)
        states.insert(states.end(), {skipTaskbar, skipPager});
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, m_id, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
    xcb_flush(Connection());
}

// Window managers treat a transient window each their own way (some keep it
// above its owner, some give it no minimize button), so it stays a window of
// its own here.
bool DesktopWindow::makeOwnedBy(QWindow &) const
{
    return false;
}

void DesktopWindow::setWithdrawn(bool) const {}

std::optional<QMargins> DesktopWindow::visibleFrame() const
{
    return std::nullopt;
}

bool DesktopWindow::isMaximized() const
{
    if (!framedByWindowManager())
        return m_window->windowStates() & Qt::WindowMaximized;
    const xcb_atom_t vertical = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    const std::vector<uint32_t> states = Property(m_id, "_NET_WM_STATE", XCB_ATOM_ATOM);
    return std::any_of(states.begin(), states.end(),
                       [&](uint32_t state) { return state == vertical || state == horizontal; });
}

void DesktopWindow::showInState(bool minimized, const std::function<void()> &show) const
{
    if (!framedByWindowManager()) {
        show();
        return;
    }
    // The window manager reads the start state when the map reaches it; the
    // grab holds it back until the state is the one wanted. Qt writes the
    // hints it holds as it maps the window, so they are read before.
    constexpr uint32_t StateHint = 1 << 1;
    std::vector<uint32_t> hints = Property(m_id, "WM_HINTS", XCB_ATOM_WM_HINTS);
    hints.resize(std::max<size_t>(hints.size(), 9));
    hints[0] |= StateHint;
    hints[2] = minimized ? IconicState : NormalState;
    Atom("WM_CHANGE_STATE"); // interned outside the grab
    ShowWithMapGrabbed(*m_window, show, [] {}, [&] {
        xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, m_id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            uint32_t(hints.size()), hints.data());
        // Managers that map a window normal whatever its start state minimize
        // it on the next request, before they have drawn it.
        if (minimized)
            SendToManager(m_id, "WM_CHANGE_STATE", {IconicState, 0, 0, 0, 0});
    });
}

void DesktopWindow::activate() const
{
    // With the current time, which no earlier activation outdates.
    if (framedByWindowManager())
        SendToManager(m_id, "_NET_ACTIVE_WINDOW", {FromApplication, XCB_CURRENT_TIME, 0, 0, 0});
}

void DesktopWindow::restore() const
{
    if (!framedByWindowManager())
        return;
    // Mapping a minimized window restores it, except where minimized windows
    // stay mapped: those managers restore it when it is activated.
    if (MapState(m_id) != XCB_MAP_STATE_UNMAPPED) {
        activate();
        return;
    }
    // A user time of 0 maps the window without giving it the focus.
    const std::vector<uint32_t> timeWindow = Property(m_id, "_NET_WM_USER_TIME_WINDOW", XCB_ATOM_WINDOW);
    const uint32_t never = 0;
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, timeWindow.empty() ? m_id : timeWindow.front(),
                        Atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &never);
    xcb_map_window(Connection(), m_id);
    xcb_flush(Connection());
}
