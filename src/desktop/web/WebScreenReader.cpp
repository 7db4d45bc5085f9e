#include "WebScreenReader.h"

#include "WebDom.h"
#include "WebFocus.h"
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

// Where the elements for the tables' cells or the texts' boxes lie over the
// page, each on its drawing, letting the pointer through; the keys typed
// there go to Qt (a text's box shares them: it moves its caret).
val DrawnElement(const char *id, bool sharesKeys)
{
    val element = PageElement(id);
    element["style"].set("pointerEvents", std::string("none"));
    WebFocus::sendKeysToQt(element, sharesKeys);
    return element;
}

// Two polite live regions in the announcements' element.
val LiveRegion(int which)
{
    static const val regions = [] {
        const val announcements = UnseenElement("announcements");
        val both = val::array();
        for (int i = 0; i < 2; ++i) {
            val region = Document().call<val>("createElement", std::string("div"));
            region.call<void>("setAttribute", std::string("aria-live"), std::string("polite"));
            announcements.call<void>("appendChild", region);
            both.call<void>("push", region);
        }
        return both;
    }();
    return regions[which];
}

// Each text new in a region that held none, the regions in turn: a total
// equal to the last, written over it, would change no text, and Chromium
// would tell a screen reader nothing.
void Announce(const QString &text)
{
    static int next = 0;
    LiveRegion(1 - next).call<void>("replaceChildren");
    LiveRegion(next).call<void>("replaceChildren", Document().call<val>("createTextNode", text.toStdString()));
    next = 1 - next;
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
    WebFocus::update(*event);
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
    LiveRegion(0);
    // Qt's browser platform never switches accessibility on: no widget
    // would tell its changes, announcements included.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessible::installUpdateHandler(HandleUpdate);
    // Qt's elements are made from the root object, which Qt sets only as
    // its event loop starts.
    QAccessible::setRootObject(qApp);
    PressQtsButtons();
    WebFocus::install();
}

} // namespace

void WebScreenReader::windowShown(QWidget &window)
{
    WebQtElements::nameMenuItems(window);
    static bool on = false;
    if (!std::exchange(on, true))
        TurnOn();
    static const val tables = DrawnElement("tables", false);
    static const val texts = DrawnElement("texts", true);
    WebGrid::mirrorTables(window, tables);
    WebTexts::mirror(window, texts);
    WebQtElements::mendAll();
    WebFocus::followQt();
}
