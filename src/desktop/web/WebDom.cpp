/*
 * Looks up the page elements around Qt's screen, turns Qt's screen coordinates into the page's,
 * and links elements to accessible controls through an id kept in a data attribute.
 */
#include "WebDom.h"

#include <QAccessible>
#include <QtGlobal>

#include <string>

using emscripten::val;

val Document()
{
    return val::global("document");
}

val PageMain()
{
    const val main = Document().call<val>("querySelector", std::string("main"));
    return main.isNull() ? Document()["body"] : main;
}

val QtScreenElement()
{
    return val::module_property("qtContainerElements")[0];
}

QPoint QtScreenOrigin()
{
    const val screen = QtScreenElement().call<val>("getBoundingClientRect");
    const val window = val::global("window");
    // The rectangle is relative to the viewport, so the scroll offset is added: left at -100 with
    // the page scrolled by 250 gives 150.
    return QPoint(qRound(screen["left"].as<double>() + window["scrollX"].as<double>()),
                  qRound(screen["top"].as<double>() + window["scrollY"].as<double>()));
}

void PlaceOnScreen(val element, const QRect &onScreen, QPoint origin)
{
    const QRect rect = onScreen.translated(origin);
    val style = element["style"];
    style.set("left", std::to_string(rect.left()) + "px");
    style.set("top", std::to_string(rect.top()) + "px");
    style.set("width", std::to_string(rect.width()) + "px");
    style.set("height", std::to_string(rect.height()) + "px");
}

QList<val> QtRoots()
{
    QList<val> roots;
    const val containers = val::module_property("qtContainerElements");
    for (int i = 0; i < containers["length"].as<int>(); ++i) {
        const val children = containers[i]["children"];
        // Children without an open shadow root are passed over.
        for (int c = 0; c < children["length"].as<int>(); ++c)
            if (const val root = children[c]["shadowRoot"]; !root.isNull() && !root.isUndefined())
                roots.append(root);
    }
    return roots;
}

void NameControl(val element, QAccessibleInterface &control)
{
    // Asking for the id also registers the control with Qt, which is how ControlOf can find it
    // again.
    element["dataset"].set("control", std::to_string(QAccessible::uniqueId(&control)));
}

QAccessibleInterface *ControlOf(const val &element)
{
    const val id = element["dataset"]["control"];
    // Null both for an element that names no control and for an id Qt no longer knows, so callers
    // must check.
    return id.isUndefined() ? nullptr : QAccessible::accessibleInterface(QAccessible::Id(std::stoul(id.as<std::string>())));
}
