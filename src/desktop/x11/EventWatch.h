#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb.h>

#include <functional>

// Calls back on the first X event that matches, or once the time is up,
// whichever comes first; nothing waits meanwhile. Qt selects property and
// structure events on every window it made. The watch ends with its context.
class EventWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    using Matches = std::function<bool(const xcb_generic_event_t &)>;

    // Long enough for a busy window manager's answer; a window whose manager
    // never answers is shown all the same.
    static constexpr int AnswerTimeoutMs = 1000;
    // The frame a manager tells before a window is first shown, which on a
    // busy machine now and then takes more than a second: a window shown
    // without it is placed by a guessed frame.
    static constexpr int FrameAnswerTimeoutMs = 3000;

    EventWatch(QObject &context, Matches matches, std::function<void()> done, int timeoutMs = AnswerTimeoutMs);

    static Matches propertyChanged(xcb_window_t window, xcb_atom_t property);
    static Matches reparentedOrExposed(xcb_window_t window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void finish();

    Matches m_matches;
    std::function<void()> m_done;
};
