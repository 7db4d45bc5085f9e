#include "WebFrames.h"

#include "WebDom.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <emscripten/bind.h>

#include <string>

namespace {

using emscripten::val;

// A title bar 20 pixels high, with the 4-pixel border around the window:
// 8 pixels wider and 28 higher than the client area, as a desktop frames it.
// An inactive window's title is grey, not faded: the platform's faded black
// on light grey is too faint to read (a contrast of 2.3).
const char FrameStyle[] = ".title-bar { padding-bottom: 2px; }\n"
                          ".qt-window.inactive .title-bar { opacity: 1; color: #595959; }";

// Qt's element for a window is named by its native window's id.
std::string ElementId(const QWindow &window)
{
    return "qt-window-" + std::to_string(window.winId());
}

QWindow *WindowOfElement(const val &element)
{
    if (element.isNull())
        return nullptr;
    const std::string id = element["id"].as<std::string>();
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (id == ElementId(*window))
            return window;
    return nullptr;
}

// Runs before the title bar's own handler, which maximizes.
void RefuseMaximize(val event)
{
    const QWindow *window = WindowOfElement(event["target"].call<val>("closest", std::string(".qt-window")));
    if (window && !(window->flags() & Qt::WindowMaximizeButtonHint))
        event.call<void>("stopPropagation");
}

} // namespace

EMSCRIPTEN_BINDINGS(mirbel_frames)
{
    emscripten::function("mirbelRefuseMaximize", &RefuseMaximize);
}

void WebFrames::install()
{
    for (val root : QtRoots()) {
        val style = Document().call<val>("createElement", std::string("style"));
        style.set("textContent", std::string(FrameStyle));
        root.call<void>("appendChild", style);
        root.call<void>("addEventListener", std::string("dblclick"), val::module_property("mirbelRefuseMaximize"),
                        true);
    }
}

void WebFrames::windowShown(QWidget &window)
{
    const std::string id = ElementId(*window.windowHandle());
    for (val root : QtRoots()) {
        // The title bar's buttons say what they do by their look alone.
        const val images = root.call<val>("querySelectorAll", "#" + id + " .title-bar img");
        for (int i = 0; i < images["length"].as<int>(); ++i)
            images[i].call<void>("setAttribute", std::string("alt"), std::string());
    }
}
