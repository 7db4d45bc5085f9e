#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>

#include <emscripten/val.h>

class QWidget;

// A table of the program's windows as a screen reader in the page reads it:
// a grid of the table's cells with its column and row headers, each element
// lying where its cell is drawn, unseen and letting the pointer through to
// the drawing. A screen reader's click at a cell (Orca's, which clicks where
// the element lies) reaches the cell itself; activating a cell's element
// (the browser's own click on it) presses the cell, as a click on it does.
class WebGrid : public QObject
{
public:
    // Adds a grid for every table in the window to the element.
    static void mirrorTables(QWidget &window, emscripten::val into);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Placed {
        emscripten::val element;
        // The body cell it lies at, beside or above; -1 for a header's.
        int row;
        int column;
    };

    WebGrid(QWidget &window, QAccessibleInterface &table, emscripten::val into);
    void layOut() const;

    QAccessible::Id m_table;
    QList<Placed> m_placed;
};
