/*
 * For each accessible table found in a window, builds a row-by-row grid of unseen elements in the
 * page and keeps them lying on the table's drawing. mirrorTables finds the tables and makes one
 * object for each, owned by the window. Its constructor fills m_placed with the headers and cells,
 * and layOut goes through that list to place them. The object filters the window's events, so a
 * move, resize or show places the elements again. Texts are read once, at construction, while
 * positions are asked of the table each time.
 */
#include "WebGrid.h"

#include "WebDom.h"

#include <QEvent>
#include <QWidget>

#include <emscripten/bind.h>

#include <algorithm>
#include <string>

namespace {

using emscripten::val;

val Element(const char *role, const QString &text = QString())
{
    val element = val::global("document").call<val>("createElement", std::string("div"));
    element.call<void>("setAttribute", std::string("role"), std::string(role));
    element.set("textContent", text.toStdString());
    return element;
}

// A cell's or a header's element, unseen, laid out on its drawing.
val PlacedElement(const char *role, const QString &text = QString())
{
    val element = Element(role, text);
    element["style"].set("position", std::string("absolute"));
    element["style"].set("opacity", std::string("0"));
    element["style"].set("overflow", std::string("hidden"));
    return element;
}

// Depth first, in child order. The search stops at a table, so one nested inside another's cells
// gets no grid of its own.
void FindTables(QAccessibleInterface *node, QList<QAccessibleInterface *> &tables)
{
    if (!node)
        return;
    if (node->tableInterface()) {
        tables.append(node);
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        FindTables(node->child(i), tables);
}

// A cell pressed from the page.
void PressCell(val event)
{
    // The listener sits on the cell's element, so currentTarget is the element that NameControl
    // was given, whatever lies inside it.
    QAccessibleInterface *cell = ControlOf(event["currentTarget"]);
    if (cell && cell->actionInterface())
        cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// A column whose header the table leaves empty is headed by its die, as
// its cells name it: "kV" for "1kV".
val ColumnHeader(QAccessibleTableInterface &cells, int column)
{
    QString header = cells.columnDescription(column);
    if (QAccessibleInterface *first = cells.cellAt(0, column); header.isEmpty() && first) {
        header = first->text(QAccessible::Name);
        // Only leading digits go: "10kV" gives "kV", and a name of digits alone leaves the header
        // empty.
        while (!header.isEmpty() && header.front().isDigit())
            header.remove(0, 1);
    }
    return PlacedElement("columnheader", header);
}

} // namespace

// The constructor looks the handler up on the module by this name, so the two strings must stay
// the same.
EMSCRIPTEN_BINDINGS(mirbel_grid)
{
    emscripten::function("mirbelPressCell", &PressCell);
}

void WebGrid::mirrorTables(QWidget &window, val into)
{
    QList<QAccessibleInterface *> tables;
    FindTables(QAccessible::queryAccessibleInterface(&window), tables);
    for (QAccessibleInterface *table : tables)
        new WebGrid(window, *table, into);
}

// The table must have a table interface, which FindTables has checked. A table of 2 rows and 3
// columns puts 12 entries in m_placed: the corner, 3 column headers, then for each row its header
// and 3 cells.
WebGrid::WebGrid(QWidget &window, QAccessibleInterface &table, val into)
    : QObject(&window)
    , m_table(QAccessible::uniqueId(&table))
{
    QAccessibleTableInterface &cells = *table.tableInterface();
    val grid = Element("grid");
    grid.call<void>("setAttribute", std::string("aria-label"), table.text(QAccessible::Name).toStdString());
    val headers = Element("row");
    // The corner above the counts heads nothing.
    m_placed.append({PlacedElement("gridcell"), -1, -1});
    headers.call<void>("appendChild", m_placed.back().element);
    for (int column = 0; column < cells.columnCount(); ++column) {
        m_placed.append({ColumnHeader(cells, column), -1, column});
        headers.call<void>("appendChild", m_placed.back().element);
    }
    grid.call<void>("appendChild", headers);
    for (int row = 0; row < cells.rowCount(); ++row) {
        val line = Element("row");
        m_placed.append({PlacedElement("rowheader", cells.rowDescription(row)), row, -1});
        line.call<void>("appendChild", m_placed.back().element);
        for (int column = 0; column < cells.columnCount(); ++column) {
            QAccessibleInterface *cell = cells.cellAt(row, column);
            val gridCell = PlacedElement("gridcell", cell ? cell->text(QAccessible::Name) : QString());
            // Focusable by script, but not a stop for the page's Tab key.
            gridCell.call<void>("setAttribute", std::string("tabindex"), std::string("-1"));
            if (cell)
                NameControl(gridCell, *cell);
            gridCell["dataset"].set("row", std::to_string(row));
            gridCell["dataset"].set("column", std::to_string(column));
            gridCell.call<void>("addEventListener", std::string("click"), val::module_property("mirbelPressCell"));
            m_placed.append({gridCell, row, column});
            line.call<void>("appendChild", gridCell);
        }
        grid.call<void>("appendChild", line);
    }
    into.call<void>("appendChild", grid);
    // After the grid is filled, since layOut places only what m_placed holds; later calls come
    // from the event filter.
    layOut();
    window.installEventFilter(this);
}

bool WebGrid::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        layOut();
    return false;
}

// Each element on its cell, in the page's coordinates: Qt's screen lies in
// the page where its element does. A header lies beside or above the body
// cells it heads, within the table.
void WebGrid::layOut() const
{
    // Looked up by id each time: once the table is gone the elements stay where they were, and no
    // stale pointer is used.
    QAccessibleInterface *table = QAccessible::accessibleInterface(m_table);
    if (!table || !table->tableInterface())
        return;
    QAccessibleTableInterface &cells = *table->tableInterface();
    auto cellRect = [&cells](int row, int column) {
        QAccessibleInterface *cell = cells.cellAt(row, column);
        return cell ? cell->rect() : QRect();
    };
    const QPoint origin = QtScreenOrigin();
    const QRect whole = table->rect();
    const QRect first = cellRect(0, 0);
    for (const Placed &placed : m_placed) {
        // A header's -1 becomes 0, so it takes its missing coordinate's cell from the first row or
        // column.
        const QRect body = cellRect(std::max(placed.row, 0), std::max(placed.column, 0));
        // With the table at (100, 50) and its first cell at (140, 70), a column spanning x 140 to
        // 179 has its header from (140, 50) to (179, 69), and the corner runs from (100, 50) to
        // (139, 69). The 1 is taken off because a QRect's bottom right point lies inside it.
        const QRect rect(QPoint(placed.column < 0 ? whole.left() : body.left(), placed.row < 0 ? whole.top() : body.top()),
                         QPoint(placed.column < 0 ? first.left() - 1 : body.right(),
                                placed.row < 0 ? first.top() - 1 : body.bottom()));
        PlaceOnScreen(placed.element, rect, origin);
    }
}
