#include "WebDesktop.h"

#include "DesktopGeometry.h"
#include "NativeDesktop.h"
#include "WebFrames.h"
#include "WebKeptAcrossHide.h"
#include "WebPlacement.h"
#include "WebScreenReader.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <emscripten/val.h>

#include <string>

std::unique_ptr<Desktop> NativeDesktop()
{
    return std::make_unique<WebDesktop>();
}

WebDesktop::WebDesktop()
{
    WebFrames::install();
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [] {
        const emscripten::val window = emscripten::val::global("window");
        window.call<void>("dispatchEvent", emscripten::val::global("Event").new_(std::string("mirbelended")));
    });
}

// Nothing to ask of a window manager here, and Qt's browser platform makes
// the window it creates the active one, shown or not: a help window created
// while the player clicks a field of the main window would take the keys
// typed there.
void WebDesktop::prepare(QWidget &) {}

void WebDesktop::show(QWidget &window)
{
    if (KeptAcrossHide::showAgain(window))
        return;
    CreateAtShownSize(window);
    new WebKeptAcrossHide(window);
    window.setVisible(true);
    WebFrames::windowShown(window);
    WebPlacement::centre(window);
    WebScreenReader::windowShown(window);
}

void WebDesktop::keepWithMain(QWidget &, QWidget &) {}
