#include "WebDesktop.h"

#include "DesktopGeometry.h"
#include "NativeDesktop.h"
#include "WebKeptAcrossHide.h"

#include <QWidget>
#include <QWindow>

std::unique_ptr<Desktop> NativeDesktop()
{
    return std::make_unique<WebDesktop>();
}

void WebDesktop::prepare(QWidget &window)
{
    CreateAtShownSize(window);
}

void WebDesktop::show(QWidget &window)
{
    if (KeptAcrossHide::showAgain(window))
        return;
    prepare(window);
    new WebKeptAcrossHide(window);
    window.setVisible(true);
    PlaceCentred(window, window.windowHandle()->frameMargins());
}

void WebDesktop::keepWithMain(QWidget &, QWidget &) {}
