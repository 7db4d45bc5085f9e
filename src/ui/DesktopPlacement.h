#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// The top-left corner that centres a window of this outer size on the whole
// desktop (all screens together), never left of or above the origin.
QPoint DesktopCentre(QSize outerSize);

// Shows a window; the first time, centred on the desktop by its outer size,
// later where it was when it was hidden.
void ShowCentredFirstTime(QWidget &window);
