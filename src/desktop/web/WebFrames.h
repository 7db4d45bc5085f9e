#pragma once

class QWidget;

// The frames Qt's browser platform draws around the windows, made to keep
// what the program asks of them: a title bar whose frame gives a window its
// outer size, a title that can be read when the window is inactive, and no
// maximizing of a window that has no maximize button, which the platform
// otherwise does on a double click on its title bar.
class WebFrames
{
public:
    // Before the first window is shown, whose frame is measured then.
    static void install();
    // Once the window is shown, when Qt has made its frame.
    static void windowShown(QWidget &window);
};
