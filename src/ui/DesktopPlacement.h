#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// The top-left corner that centres a window of this outer size on the whole
// desktop (all screens together), never left of or above the origin.
QPoint DesktopCentre(QSize outerSize);

// Shows a window for the first time, centred on the desktop by its outer size.
// The frame is known only once the window manager has framed the window, so
// it is centred again when it is first exposed.
void ShowCentred(QWidget &window);
