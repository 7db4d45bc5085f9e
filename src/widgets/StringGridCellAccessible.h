#pragma once

#include "StringGrid.h"

#include <QAccessible>
#include <QPointer>

// One cell of a string grid for assistive technology. A body cell is a table
// cell and offers the press action, which acts as a left click on it, and
// the focus action, which makes it the current cell; a fixed cell is a
// header, which can be neither focused nor pressed.
class StringGridCellAccessible : public QAccessibleInterface,
                                 public QAccessibleTableCellInterface,
                                 public QAccessibleActionInterface
{
public:
    StringGridCellAccessible(StringGrid *grid, StringGrid::Cell cell);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    bool isSelected() const override { return m_grid->currentCell() == m_cell; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return m_cell.col - 1; }
    int rowIndex() const override { return m_cell.row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    StringGrid *grid() const { return m_grid; }
    StringGrid::Cell gridCell() const { return m_cell; }

private:
    bool isFixed() const { return m_cell.col == 0 || m_cell.row == 0; }
    QAccessibleInterface *sibling(StringGrid::Cell cell) const;

    QPointer<StringGrid> m_grid;
    StringGrid::Cell m_cell;
};
