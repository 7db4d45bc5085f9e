#include "WebScreenReader.h"

#include "WebGrid.h"

#include <QAccessible>
#include <QString>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <utility>

#include <emscripten/val.h>

namespace {

using emscripten::val;

val Document()
{
    return val::global("document");
}

// Seen by no one, read by screen readers.
val UnseenElement(const char *id)
{
    val element = Document().call<val>("createElement", std::string("div"));
    element.call<void>("setAttribute", std::string("id"), std::string(id));
    element["style"].set("position", std::string("absolute"));
    element["style"].set("width", std::string("1px"));
    element["style"].set("height", std::string("1px"));
    element["style"].set("overflow", std::string("hidden"));
    element["style"].set("clipPath", std::string("inset(50%)"));
    Document()["body"].call<void>("appendChild", element);
    return element;
}

val LiveRegion()
{
    static const val region = [] {
        val element = UnseenElement("announcements");
        element.call<void>("setAttribute", std::string("aria-live"), std::string("polite"));
        return element;
    }();
    return region;
}

// A new text node each time, so that a total that comes again is heard again.
void Announce(const QString &text)
{
    LiveRegion().call<void>("replaceChildren", Document().call<val>("createTextNode", text.toStdString()));
}

void HandleUpdate(QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        Announce(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
#endif
    // Qt's platform gets every event as it would without this handler.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(HandleUpdate);
}

// Qt's browser platform makes its elements for the controls only once its
// button in each window has been pressed.
void PressQtsButtons()
{
    const val containers = val::module_property("qtContainerElements");
    const int count = containers["length"].as<int>();
    for (int i = 0; i < count; ++i) {
        const val root = containers[i]["shadowRoot"];
        const val buttons = (root.isNull() || root.isUndefined() ? containers[i] : root)
                                .call<val>("querySelectorAll", std::string("button"));
        for (int b = 0; b < buttons["length"].as<int>(); ++b)
            if (buttons[b]["innerText"].as<std::string>() == "Enable Screen Reader")
                buttons[b].call<void>("click");
    }
}

} // namespace

void WebScreenReader::turnOn()
{
    static bool on = false;
    if (std::exchange(on, true))
        return;
    LiveRegion();
    // Qt's browser platform never switches accessibility on: no widget
    // would tell its changes, announcements included.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessible::installUpdateHandler(HandleUpdate);
    PressQtsButtons();
    WebGrid::mirrorTables(UnseenElement("tables"));
}
