#pragma once

class QAccessibleEvent;

// Qt's browser platform makes an element for each control, for screen
// readers; these are mended where the platform makes them wrong: a check
// box's state, a number field's text, the fields' names, the menus' roles
// and their items, hidden elements that could still take the focus, and the
// unnamed text input through which the platform takes what is typed.
class WebQtElements
{
public:
    // Once the platform has made its elements for the first window.
    static void mendAll();
    // After the platform has handled the event.
    static void update(QAccessibleEvent &event);
};
