#pragma once

#include <QList>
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

// Makes the window's native window at the size it will be shown at and,
// unless the frame is remembered from an earlier run, asks the window manager
// for it, so that the answer can be there by the time it is shown. Does
// nothing for a window that has its native window.
void AskFrameInAdvance(QWidget &window);

// Shows a window; the first time, centred on the desktop by its outer size,
// later where, at the size and normal, maximized or minimized as it was when
// it was last hidden. Where the frame must be known first, the window is
// shown a little later, while the event loop runs.
void ShowCentredFirstTime(QWidget &window);
