// A library loaded with LD_PRELOAD into the real program. Whenever one of
// its windows runs its Show handlers, it asks the X server, through a
// connection of its own, whether another client holds the server grabbed,
// and writes "CLASS free" or "CLASS grabbed" as a line to the file named in
// MIRBEL_GRAB_PROBE. Requests the program has queued are sent first, as any
// round trip of a handler would send them.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <poll.h>

namespace {

// Made before any grab: a grabbed server does not take new clients either.
xcb_connection_t *Other()
{
    static xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    return other;
}

// A grabbed server answers no other client until it is released.
bool ServerGrabbed()
{
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        xcb_flush(x11->connection());
    xcb_connection_t *other = Other();
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(other);
    xcb_flush(other);
    pollfd answer{xcb_get_file_descriptor(other), POLLIN, 0};
    const bool answered = poll(&answer, 1, 200) == 1;
    if (answered)
        std::free(xcb_get_input_focus_reply(other, cookie, nullptr));
    else
        xcb_discard_reply(other, cookie.sequence);
    return !answered;
}

class ShowWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow() && !widget->inherits("QMenu")) {
            QFile log(qEnvironmentVariable("MIRBEL_GRAB_PROBE"));
            if (log.open(QIODevice::Append))
                log.write(QByteArray(widget->metaObject()->className()) + (ServerGrabbed() ? " grabbed\n" : " free\n"));
        }
        return false;
    }
};

void Install()
{
    Other();
    qApp->installEventFilter(new ShowWatch(qApp));
}

// Runs from the QApplication constructor of the program it is loaded into.
const bool Installed = [] {
    if (qEnvironmentVariableIsSet("MIRBEL_GRAB_PROBE"))
        qAddPreRoutine(Install);
    return true;
}();

} // namespace
