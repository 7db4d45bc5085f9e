#include "WebViewportFit.h"

#include "WebDom.h"

#include <QApplication>
#include <QSize>
#include <QWidget>

#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The page's own ground shown around a window.
constexpr int Margin = 8;

// The largest of Mirbel's windows, shown or not, with its frame.
QSize LargestWindow(const QMargins &frame)
{
    QSize largest;
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->windowType() == Qt::Window)
            largest = largest.expandedTo(window->size().grownBy(frame + QMargins(Margin, Margin, Margin, Margin)));
    return largest;
}

} // namespace

namespace WebViewportFit {

void Fit(const QMargins &frame)
{
    const QSize largest = LargestWindow(frame);
    emscripten::val viewport = emscripten::val::global("visualViewport");
    emscripten::val meta = Document().call<emscripten::val>("querySelector", std::string("meta[name=viewport]"));
    if (largest.isEmpty() || viewport.isUndefined() || meta.isNull())
        return;
    // The visual viewport times its scale is the screen's size, whatever
    // the page's width and the user's zoom.
    const double scale = viewport["scale"].as<double>();
    const double screenWidth = viewport["width"].as<double>() * scale;
    const double screenHeight = viewport["height"].as<double>() * scale;
    const double fit = std::min({1.0, screenWidth / largest.width(), screenHeight / largest.height()});
    // A browser takes a new initial scale where it would keep its zoom.
    const std::string content = fit < 1
        ? "width=" + std::to_string(int(std::ceil(screenWidth / fit))) + ", initial-scale=" + std::to_string(fit)
        : std::string("width=device-width, initial-scale=1");
    if (meta["content"].as<std::string>() != content)
        meta.set("content", content);
}

} // namespace WebViewportFit
