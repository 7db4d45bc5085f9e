#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left corner that centres a window of this outer size on the whole
// desktop (all screens together), never left of or above the origin, and then
// brought onto the monitors as OntoMonitors does.
QPoint DesktopCentre(QSize outerSize);

// The top-left corner for a window: where it is when the monitors show all of
// it; otherwise moved the shortest way onto the monitor that shows most of it,
// so that no control lies where no monitor shows it.
QPoint OntoMonitors(const QRect &window, const QList<QRect> &monitors);

// Puts the window's client area where a frame of this size around it is
// centred on the desktop. The client area is what every platform and window
// manager takes as it is given; where the frame lands then depends on nothing
// else.
void PlaceCentred(QWidget &window, QMargins frame);

// Makes the window's native window at the size it will be shown at, which its
// frame may depend on, and says whether it made it: false for a window that
// has its native window.
bool CreateAtShownSize(QWidget &window);
