#pragma once

#include "Desktop.h"

// The desktop of a browser page, where Qt draws the windows with frames of
// its own in the page. A window shown the way Qt shows top-level windows
// there would fill the page without a frame, so it is made visible as it
// is; its frame is known only once it is, so it is centred then. The page
// has no task list and minimizes nothing, so the help window needs nothing
// to go with the main window. When the program's last window closes, the
// page is told ("mirbelended" on its window), so that it can say so.
class WebDesktop : public Desktop
{
public:
    WebDesktop();

    void prepare(QWidget &window) override;
    void show(QWidget &window) override;
    void keepWithMain(QWidget &main, QWidget &follower) override;
};
