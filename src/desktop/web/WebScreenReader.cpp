#include "WebScreenReader.h"

#include "WebDom.h"
#include "WebGrid.h"
#include "WebQtElements.h"
#include "WebTexts.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QString>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <string>
#include <utility>

#include <emscripten/val.h>

namespace {

using emscripten::val;

// An element of the page's main landmark.
val PageElement(const char *id)
{
    val element = Document().call<val>("createElement", std::string("div"));
    element.call<void>("setAttribute", std::string("id"), std::string(id));
    PageMain().call<void>("appendChild", element);
    return element;
}

// Seen by no one, read by screen readers.
val UnseenElement(const char *id)
{
    val element = PageElement(id);
    element.call<void>("setAttribute", std::string("class"), std::string("unseen"));
    return element;
}

// Where the tables' grids lie over the page, each cell on its drawing,
// letting the pointer through.
val TablesElement()
{
    val element = PageElement("tables");
    element["style"].set("pointerEvents", std::string("none"));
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

// Stays installed whatever Qt's platform does with the event: an exception
// thrown in the page passes through C++ without unwinding it.
void HandleUpdate(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::Announcement)
        Announce(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
    // Qt's platform gets every event as it would without this handler.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->notifyAccessibilityUpdate(event);
    WebQtElements::update(*event);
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

// Switched on as the first window is shown, when Qt has put its button there.
void TurnOn()
{
    LiveRegion();
    // Qt's browser platform never switches accessibility on: no widget
    // would tell its changes, announcements included.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessible::installUpdateHandler(HandleUpdate);
    // Qt's elements are made from the root object, which Qt sets only as
    // its event loop starts.
    QAccessible::setRootObject(qApp);
    PressQtsButtons();
}

} // namespace

void WebScreenReader::windowShown(QWidget &window)
{
    static bool on = false;
    if (!std::exchange(on, true))
        TurnOn();
    static const val tables = TablesElement();
    static const val texts = UnseenElement("texts");
    WebGrid::mirrorTables(window, tables);
    WebTexts::mirror(window, texts);
    WebQtElements::mendAll();
}
