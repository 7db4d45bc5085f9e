/*
 * Creates, centres and shows a window the first time; later showings go through KeptAcrossHide.
 */
#include "PlainDesktop.h"

#include "DesktopGeometry.h"
#include "KeptAcrossHide.h"
#include "MinimizeTogether.h"

#include <QWidget>
#include <QWindow>

void PlainDesktop::prepare(QWidget &window)
{
    CreateAtShownSize(window);
}

void PlainDesktop::show(QWidget &window)
{
    if (KeptAcrossHide::showAgain(window))
        return;
    prepare(window);
    // Owned by the window and made before it is shown, so that its event filter sees the first
    // show.
    new KeptAcrossHide(window);
    PlaceCentred(window, window.windowHandle()->frameMargins());
    window.show();
}

void PlainDesktop::keepWithMain(QWidget &main, QWidget &follower)
{
    new MinimizeTogether(main, follower);
}
