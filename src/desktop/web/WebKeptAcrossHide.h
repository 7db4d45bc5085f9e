#pragma once

#include "KeptAcrossHide.h"

// Kept across a hide in a browser page, where a top-level window is shown
// as it is, not filling the page.
class WebKeptAcrossHide : public KeptAcrossHide
{
public:
    using KeptAcrossHide::KeptAcrossHide;

protected:
    void showInState(bool minimized) override;
};
