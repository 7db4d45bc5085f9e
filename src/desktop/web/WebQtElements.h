#pragma once

class QAccessibleEvent;
class QWidget;

// Qt's browser platform makes an element for each control, for screen
// readers; these are mended where the platform makes them wrong: a check
// box's state, a number field's text, the fields' names, the menus' roles
// and their items, and hidden elements that could still take the focus.
// Each also names the control it stands for.
class WebQtElements
{
public:
    // Before the platform makes its elements: it names each by the control's
    // object names, which a menu's item in its menu bar lacks, so that two
    // such items would share one.
    static void nameMenuItems(QWidget &window);
    // Once the platform has made its elements for the first window.
    static void mendAll();
    // After the platform has handled the event.
    static void update(QAccessibleEvent &event);
};
