#pragma once

#include <emscripten/val.h>

class QAccessibleInterface;
class QWidget;

// A table of the program's windows as a screen reader in the page reads it:
// a grid of the table's cells with its column and row headers, in elements
// that the page shows no one. Activating a cell (a screen reader's click)
// presses it, as a click on it does.
class WebGrid
{
public:
    // Adds a grid for every table in the window to the element.
    static void mirrorTables(QWidget &window, emscripten::val into);

private:
    static void mirror(QAccessibleInterface &table, emscripten::val into);
};
