#pragma once

#include "Desktop.h"

// A desktop that places windows as it is told and frames them as Qt knows
// beforehand, or does not place them at all: the offscreen platform of the
// tests, a native Wayland session.
class PlainDesktop : public Desktop
{
public:
    void prepare(QWidget &window) override;
    void show(QWidget &window) override;
    void keepWithMain(QWidget &main, QWidget &follower) override;
};
