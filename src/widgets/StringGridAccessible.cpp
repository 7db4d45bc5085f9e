/*
 * Answers accessibility queries about a grid by turning them into one child index, row times
 * column count plus column, which child() resolves. Cell interfaces are made at the first request,
 * registered with Qt and remembered by index until the destructor deletes them. Table queries
 * count body cells only, so their rows and columns are shifted by one to pass the headers.
 */
#include "StringGridAccessible.h"

#include "AccessibleFactory.h"
#include "StringGridCellAccessible.h"

namespace {

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // Qt also asks with the names of base classes, so a subclass of the grid matches too. Null
    // lets Qt go on to other factories.
    if (className == QLatin1String("StringGrid") && object && object->isWidgetType())
        return new StringGridAccessible(static_cast<StringGrid *>(object));
    return nullptr;
}

} // namespace

StringGridAccessible::StringGridAccessible(StringGrid *grid)
    : QAccessibleWidget(grid, QAccessible::Table)
{
}

StringGridAccessible::~StringGridAccessible()
{
    // The cells were registered, so they are deleted by id through Qt's cache, which then drops
    // the ids as well.
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

void StringGridAccessible::InstallFactory()
{
    InstallAccessibleFactory(Factory);
}

void *StringGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int StringGridAccessible::childCount() const
{
    return grid()->colCount() * grid()->rowCount();
}

QAccessibleInterface *StringGridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (!m_cells.contains(index)) {
        // With 8 columns, index 19 is column 3 of row 2; indexOfChild goes back with 2 * 8 + 3.
        const StringGrid::Cell cell{index % grid()->colCount(), index / grid()->colCount()};
        m_cells.insert(index, QAccessible::registerAccessibleInterface(new StringGridCellAccessible(grid(), cell)));
    }
    return QAccessible::accessibleInterface(m_cells.value(index));
}

int StringGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *cell = dynamic_cast<const StringGridCellAccessible *>(child);
    if (!cell || cell->grid() != grid())
        return -1;
    return cell->gridCell().row * grid()->colCount() + cell->gridCell().col;
}

QAccessibleInterface *StringGridAccessible::gridCell(StringGrid::Cell cell) const
{
    return child(cell.row * grid()->colCount() + cell.col);
}

QAccessibleInterface *StringGridAccessible::childAt(int x, int y) const
{
    // The grid's cellAt wants client coordinates, so the frame's offset is taken off after mapping
    // from the screen.
    const std::optional<StringGrid::Cell> cell =
        grid()->cellAt(grid()->mapFromGlobal(QPoint(x, y)) - grid()->contentsRect().topLeft());
    return cell ? gridCell(*cell) : nullptr;
}

QAccessibleInterface *StringGridAccessible::focusChild() const
{
    // The last body cell keeps the focus in the table while the current cell is a fixed one.
    return grid()->hasFocus() ? gridCell(grid()->lastBodyCell()) : nullptr;
}

QAccessibleInterface *StringGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return gridCell({column + 1, row + 1});
}

QList<QAccessibleInterface *> StringGridAccessible::selectedCells() const
{
    const StringGrid::Cell current = grid()->currentCell();
    if (current.col == 0 || current.row == 0)
        return {};
    return {gridCell(current)};
}

QString StringGridAccessible::columnDescription(int column) const
{
    return grid()->cell(column + 1, 0);
}

QString StringGridAccessible::rowDescription(int row) const
{
    return grid()->cell(0, row + 1);
}
