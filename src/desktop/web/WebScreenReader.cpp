#include "WebScreenReader.h"

#include "WebGrid.h"
#include "WebTexts.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QString>
#include <QTimer>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <string>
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
    if (event->type() == QAccessible::Announcement)
        Announce(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
    // Qt's platform gets every event as it would without this handler.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(HandleUpdate);
}

// Where Qt keeps its elements: each page container's shadow trees.
QList<val> QtRoots()
{
    QList<val> roots;
    const val containers = val::module_property("qtContainerElements");
    for (int i = 0; i < containers["length"].as<int>(); ++i) {
        const val children = containers[i]["children"];
        for (int c = 0; c < children["length"].as<int>(); ++c)
            if (const val root = children[c]["shadowRoot"]; !root.isNull() && !root.isUndefined())
                roots.append(root);
    }
    return roots;
}

// Qt's browser platform makes its elements for the controls only once its
// button in each window has been pressed.
void PressQtsButtons()
{
    for (const val &root : QtRoots()) {
        const val buttons = root.call<val>("querySelectorAll", std::string("button"));
        for (int b = 0; b < buttons["length"].as<int>(); ++b)
            if (buttons[b]["textContent"].as<std::string>() == "Enable Screen Reader")
                buttons[b].call<void>("click");
    }
}

// Qt's elements for number fields and check boxes hold their control's
// name as their text, which no browser takes for an input's name.
void NameQtsFields()
{
    for (const val &root : QtRoots()) {
        const val inputs = root.call<val>("querySelectorAll", std::string("input:not([aria-label])"));
        for (int i = 0; i < inputs["length"].as<int>(); ++i)
            inputs[i].call<void>("setAttribute", std::string("aria-label"), inputs[i]["textContent"].as<std::string>());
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
    // Pressed as the window is shown, it makes no elements: Qt makes them
    // for what is on the page by then.
    QTimer::singleShot(100, qApp, [] {
        PressQtsButtons();
        NameQtsFields();
        WebTexts::mirror(UnseenElement("texts"));
    });
    WebGrid::mirrorTables(UnseenElement("tables"));
}
