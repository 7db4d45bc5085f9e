#include "X11Manager.h"

#include "XcbReply.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

xcb_intern_atom_cookie_t Intern(xcb_connection_t *c, const char *name)
{
    return xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name);
}

xcb_atom_t Interned(xcb_connection_t *c, xcb_intern_atom_cookie_t cookie)
{
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

X11Manager *X11Manager::ofThisSession()
{
    static const std::unique_ptr<X11Manager> manager = []() -> std::unique_ptr<X11Manager> {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return nullptr;
        return std::unique_ptr<X11Manager>(new X11Manager(x11->connection()));
    }();
    return manager.get();
}

// Every atom is interned in one exchange with the server: asked one at a
// time, each would wait for its answer.
X11Manager::X11Manager(xcb_connection_t *connection)
{
    xcb_intern_atom_cookie_t *cookies = xcb_ewmh_init_atoms(connection, &m_ewmh);
    const xcb_intern_atom_cookie_t wmState = Intern(connection, "WM_STATE");
    const xcb_intern_atom_cookie_t wmChangeState = Intern(connection, "WM_CHANGE_STATE");
    xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr);
    m_wmState = Interned(connection, wmState);
    m_wmChangeState = Interned(connection, wmChangeState);
}

X11Manager::~X11Manager()
{
    xcb_ewmh_connection_wipe(&m_ewmh);
}

const QString &X11Manager::name()
{
    if (!m_name) {
        m_name.emplace();
        xcb_window_t check = XCB_NONE;
        xcb_ewmh_get_utf8_strings_reply_t name;
        if (xcb_ewmh_get_supporting_wm_check_reply(&m_ewmh, xcb_ewmh_get_supporting_wm_check(&m_ewmh, root()), &check,
                                                   nullptr)
            && xcb_ewmh_get_wm_name_reply(&m_ewmh, xcb_ewmh_get_wm_name(&m_ewmh, check), &name, nullptr)) {
            *m_name = QString::fromUtf8(name.strings, name.strings_len);
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        }
    }
    return *m_name;
}

bool X11Manager::is(const char *name)
{
    return this->name().startsWith(QLatin1String(name));
}

bool X11Manager::listsFrameRequest()
{
    if (!m_listsFrameRequest) {
        m_listsFrameRequest = false;
        xcb_ewmh_get_atoms_reply_t supported;
        if (xcb_ewmh_get_supported_reply(&m_ewmh, xcb_ewmh_get_supported(&m_ewmh, 0), &supported, nullptr)) {
            xcb_atom_t *end = supported.atoms + supported.atoms_len;
            m_listsFrameRequest = std::find(supported.atoms, end, m_ewmh._NET_REQUEST_FRAME_EXTENTS) != end;
            xcb_ewmh_get_atoms_reply_wipe(&supported);
        }
    }
    return *m_listsFrameRequest;
}

// kwin, which does not list the request, never answers it for a window not
// yet mapped; fluxbox lists it but answers it only for windows it has framed,
// or with a guess that is not always the frame it then draws (1.3.7).
bool X11Manager::answersFrameRequest()
{
    return listsFrameRequest() && !is("Fluxbox");
}

bool X11Manager::holdsBackAtMap()
{
    // Xwayland from 23.1 on has an extension of its name; before, only its
    // monitors are named after it.
    if (!m_xwayland) {
        constexpr char name[] = "XWAYLAND";
        XcbReply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
            connection(), xcb_query_extension(connection(), sizeof name - 1, name), nullptr));
        const QList<QScreen *> screens = QGuiApplication::screens();
        m_xwayland = (reply && reply->present)
            || std::any_of(screens.begin(), screens.end(),
                           [name](const QScreen *screen) { return screen->name().startsWith(name); });
    }
    return !*m_xwayland;
}

// openbox misreads centre gravity and icewm ignores it; both answer the
// frame request at once. Every other manager tried puts the frame's centre
// on the client's.
bool X11Manager::honoursCentreGravity()
{
    return !is("Openbox") && !is("IceWM");
}

QPoint X11Manager::centreGravityCorner(QPoint outerCorner, QMargins likelyFrame)
{
    // Where the frame's odd pixel falls: kwin and mutter put the frame's
    // corner on the exact centre rounded down, fluxbox halves the frame's
    // extent rounded down. (mutter before 48 tells the frame and is not
    // asked to centre.)
    const bool roundsUp = is("KWin") || is("Mutter") || is("GNOME Shell");
    auto half = [roundsUp](int extent) { return roundsUp ? (extent + 1) / 2 : extent / 2; };
    return outerCorner + QPoint(half(likelyFrame.left() + likelyFrame.right()),
                                half(likelyFrame.top() + likelyFrame.bottom()));
}
