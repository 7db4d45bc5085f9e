/*
 * Runs a callback once, from the event loop. A matching native event and the timer both lead to
 * finish(), where an emptied m_done marks the watch as spent. If the context is destroyed first,
 * the callback is dropped.
 */
#include "EventWatch.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

EventWatch::EventWatch(QObject &context, Matches matches, std::function<void()> done, int timeoutMs)
    : QObject(&context)
    , m_matches(std::move(matches))
    , m_done(std::move(done))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    QTimer::singleShot(timeoutMs, this, &EventWatch::finish);
}

bool EventWatch::nativeEventFilter(const QByteArray &, void *message, qintptr *)
{
    // Queued, so the callback runs after the filter has returned and Qt has gone on with this
    // event.
    if (m_matches(*static_cast<const xcb_generic_event_t *>(message)))
        QTimer::singleShot(0, this, &EventWatch::finish);
    return false;
}

void EventWatch::finish()
{
    // Two matches, or a match and the timeout, can both queue a call.
    if (!m_done)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // Emptied before the call, so a nested event loop cannot run it twice.
    std::exchange(m_done, nullptr)();
    deleteLater();
}

EventWatch::Matches EventWatch::propertyChanged(xcb_window_t window, xcb_atom_t property)
{
    return [window, property](const xcb_generic_event_t &event) {
        // Masks off the SendEvent bit: 0x9c reads as 0x1c, PropertyNotify.
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        return notify.window == window && notify.atom == property;
    };
}

EventWatch::Matches EventWatch::reparentedOrExposed(xcb_window_t window)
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
