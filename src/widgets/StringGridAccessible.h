#pragma once

#include "StringGrid.h"

#include <QAccessibleWidget>
#include <QHash>

#include <algorithm>

// What assistive technology sees of a string grid: a table of its body
// cells, with the fixed row and column as their column and row headers. The
// children are all the grid's cells, row by row. The current cell is the
// selection; the last body cell that was current is the focus.
class StringGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit StringGridAccessible(StringGrid *grid);
    ~StringGridAccessible() override;

    // Registers the interface with Qt's accessibility once per process.
    static void InstallFactory();

    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return std::max(0, grid()->colCount() - 1); }
    int rowCount() const override { return std::max(0, grid()->rowCount() - 1); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // The grid selects single cells only.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    StringGrid *grid() const { return static_cast<StringGrid *>(widget()); }
    QAccessibleInterface *gridCell(StringGrid::Cell cell) const;

    mutable QHash<int, QAccessible::Id> m_cells; // by child index
};
