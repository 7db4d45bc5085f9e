#include "StringGridCellAccessible.h"

StringGridCellAccessible::StringGridCellAccessible(StringGrid *grid, StringGrid::Cell cell)
    : m_grid(grid)
    , m_cell(cell)
{
}

bool StringGridCellAccessible::isValid() const
{
    return m_grid && m_cell.col < m_grid->colCount() && m_cell.row < m_grid->rowCount();
}

void *StringGridCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QAccessibleInterface *StringGridCellAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_grid.data());
}

QString StringGridCellAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? m_grid->cell(m_cell.col, m_cell.row) : QString();
}

QRect StringGridCellAccessible::rect() const
{
    const QRect local = m_grid->cellRect(m_cell);
    return QRect(m_grid->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role StringGridCellAccessible::role() const
{
    if (m_cell.row == 0)
        return QAccessible::ColumnHeader;
    if (m_cell.col == 0)
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

QAccessible::State StringGridCellAccessible::state() const
{
    QAccessible::State state;
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    state.focused = isSelected() && m_grid->hasFocus();
    return state;
}

QList<QAccessibleInterface *> StringGridCellAccessible::columnHeaderCells() const
{
    if (m_cell.row == 0)
        return {};
    return {parent()->tableInterface()->cellAt(0, m_cell.col)};
}

QList<QAccessibleInterface *> StringGridCellAccessible::rowHeaderCells() const
{
    if (m_cell.col == 0)
        return {};
    return {parent()->tableInterface()->cellAt(m_cell.row, 0)};
}

QStringList StringGridCellAccessible::actionNames() const
{
    if (isFixed())
        return {};
    return {pressAction()};
}

void StringGridCellAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction() && !isFixed())
        m_grid->pressCell(m_cell);
}
