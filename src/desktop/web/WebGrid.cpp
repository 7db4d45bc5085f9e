#include "WebGrid.h"

#include <QAccessible>
#include <QWidget>

#include <emscripten/bind.h>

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

// A cell pressed from the page, named by its table's id, row and column.
void PressCell(val event)
{
    const val data = event["currentTarget"]["dataset"];
    QAccessibleInterface *table = QAccessible::accessibleInterface(QAccessible::Id(std::stoul(data["table"].as<std::string>())));
    if (!table || !table->tableInterface())
        return;
    QAccessibleInterface *cell = table->tableInterface()->cellAt(std::stoi(data["row"].as<std::string>()),
                                                                 std::stoi(data["column"].as<std::string>()));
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
        while (!header.isEmpty() && header.front().isDigit())
            header.remove(0, 1);
    }
    return Element("columnheader", header);
}

} // namespace

EMSCRIPTEN_BINDINGS(mirbel_grid)
{
    emscripten::function("mirbelPressCell", &PressCell);
}

void WebGrid::mirrorTables(QWidget &window, val into)
{
    QList<QAccessibleInterface *> tables;
    FindTables(QAccessible::queryAccessibleInterface(&window), tables);
    for (QAccessibleInterface *table : tables)
        mirror(*table, into);
}

void WebGrid::mirror(QAccessibleInterface &table, val into)
{
    QAccessibleTableInterface &cells = *table.tableInterface();
    val grid = Element("grid");
    grid.call<void>("setAttribute", std::string("aria-label"), table.text(QAccessible::Name).toStdString());
    val headers = Element("row");
    // The corner above the counts heads nothing.
    headers.call<void>("appendChild", Element("gridcell"));
    for (int column = 0; column < cells.columnCount(); ++column)
        headers.call<void>("appendChild", ColumnHeader(cells, column));
    grid.call<void>("appendChild", headers);
    const std::string id = std::to_string(QAccessible::uniqueId(&table));
    for (int row = 0; row < cells.rowCount(); ++row) {
        val line = Element("row");
        line.call<void>("appendChild", Element("rowheader", cells.rowDescription(row)));
        for (int column = 0; column < cells.columnCount(); ++column) {
            QAccessibleInterface *cell = cells.cellAt(row, column);
            val gridCell = Element("gridcell", cell ? cell->text(QAccessible::Name) : QString());
            gridCell.call<void>("setAttribute", std::string("tabindex"), std::string("-1"));
            gridCell["dataset"].set("table", id);
            gridCell["dataset"].set("row", std::to_string(row));
            gridCell["dataset"].set("column", std::to_string(column));
            gridCell.call<void>("addEventListener", std::string("click"), val::module_property("mirbelPressCell"));
            line.call<void>("appendChild", gridCell);
        }
        grid.call<void>("appendChild", line);
    }
    into.call<void>("appendChild", grid);
}
