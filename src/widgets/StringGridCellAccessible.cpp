#include "StringGridCellAccessible.h"

StringGridCellAccessible::StringGridCellAccessible(StringGrid *grid, StringGrid::Cell cell)
    : m_grid(grid)
    , m_cell(cell)
{
}

bool StringGridCellAccessible::isValid() const
{
    // The pointer becomes null when the grid is destroyed, and a cell can fall outside a grid that
    // has since lost columns or rows.
    return m_grid && m_cell.col < m_grid->colCount() && m_cell.row < m_grid->rowCount();
}

void *StringGridCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Without these two interfaces a header is seen neither as a table cell nor as something to
    // press.
    if (isFixed())
        return nullptr;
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
    // cellRect already counts from the widget's corner, frame included, so no offset is added
    // here.
    const QRect local = m_grid->cellRect(m_cell);
    return QRect(m_grid->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role StringGridCellAccessible::role() const
{
    // The row is tested first, so the corner cell (0, 0) is a column header.
    if (m_cell.row == 0)
        return QAccessible::ColumnHeader;
    if (m_cell.col == 0)
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

QAccessible::State StringGridCellAccessible::state() const
{
    QAccessible::State state;
    if (isFixed())
        return state;
    // Only the selected cell says it can be: screen readers (Orca 48) say
    // "not selected" after every selectable cell of a row they read.
    state.selected = isSelected();
    state.selectable = state.selected;
    state.focusable = true;
    // This must agree with the table's focusChild, which also goes by the last body cell and the
    // grid's focus.
    state.focused = m_grid->lastBodyCell() == m_cell && m_grid->hasFocus();
    return state;
}

QAccessibleInterface *StringGridCellAccessible::sibling(StringGrid::Cell cell) const
{
    return parent()->child(cell.row * m_grid->colCount() + cell.col);
}

QList<QAccessibleInterface *> StringGridCellAccessible::columnHeaderCells() const
{
    return {sibling({m_cell.col, 0})};
}

QList<QAccessibleInterface *> StringGridCellAccessible::rowHeaderCells() const
{
    return {sibling({0, m_cell.row})};
}

QStringList StringGridCellAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

// Focusing a cell makes it the current one, as the arrow keys do; it rolls
// nothing.
void StringGridCellAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction()) {
        m_grid->pressCell(m_cell);
    } else if (actionName == setFocusAction()) {
        m_grid->setFocus(Qt::OtherFocusReason);
        m_grid->setCurrentCell(m_cell);
    }
}
