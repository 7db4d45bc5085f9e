#pragma once

class QWidget;

// What the program asks of the desktop it runs on, in its own words. Each
// platform answers in a folder of its own, with every mechanism inside;
// PlainDesktop answers where the platform places windows itself or not at
// all. SessionDesktop() gives the one this session runs on.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Makes the window's native window at the size it will be shown at and
    // lets the desktop get ready for it, so that showing it later is quick.
    // Does nothing for a window that has its native window.
    virtual void prepare(QWidget &window) = 0;

    // Shows the window: the first time with its outer frame centred on the
    // desktop (all screens together), later where, at the size and normal,
    // maximized or minimized as it was when the program last hid it. Where
    // the desktop must tell the frame first, the window is shown a little
    // later, while the event loop runs.
    virtual void show(QWidget &window) = 0;

    // The follower has no entry of its own in task lists, and is minimized
    // and restored together with the main window, which has the focus when
    // both come back; either window can still lie in front of the other.
    virtual void keepWithMain(QWidget &main, QWidget &follower) = 0;
};
