#pragma once

#include "KeptAcrossHide.h"

// Kept across a hide on Windows, which tells a window's maximized state as it
// changes it, before Qt hears of it.
class WindowsKeptAcrossHide : public KeptAcrossHide
{
public:
    using KeptAcrossHide::KeptAcrossHide;

protected:
    bool isMaximized() const override;
};
