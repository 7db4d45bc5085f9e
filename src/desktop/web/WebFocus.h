#pragma once

#include <emscripten/val.h>

class QAccessibleEvent;

// Qt's browser platform keeps its own focus apart from the page's: whatever
// control Qt focuses, the page's focus goes to Qt's typing input, so that a
// screen reader never learns which control has it; and keys typed where a
// screen reader has put the page's focus (a grid's cell) never reach Qt.
// Here the page's focus follows Qt's, onto the element that stands for the
// control (the typing input for a number field, named as the field is),
// Qt's focus follows the page's, and keys typed on the program's elements
// go to Qt, as they would on its windows.
class WebFocus
{
public:
    static void install();
    // The page's focus where Qt's is, once the elements are there.
    static void followQt();
    // Keys typed on the element and its descendants go to Qt; shared, the
    // browser also does with them what it does (moves a text box's caret).
    static void sendKeysToQt(emscripten::val element, bool shared = false);
    // After the platform has handled the event.
    static void update(QAccessibleEvent &event);
};
