#pragma once

// The frames Qt's browser platform draws around the windows, made to keep
// what the program asks of them: a title bar whose frame gives a window its
// outer size, and no maximizing of a window that has no maximize button,
// which the platform otherwise does on a double click on its title bar.
class WebFrames
{
public:
    // Before the first window is shown, whose frame is measured then.
    static void install();
};
