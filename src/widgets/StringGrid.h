#pragma once

#include <QFrame>
#include <QFont>
#include <QList>
#include <QStaticText>
#include <QString>

#include <optional>

// A table of texts with one fixed (header) row and one fixed (label) column,
// drawn and hit-tested the classic way: every cell is followed by a 1-pixel
// grid line that belongs to it. The whole table is always visible; there are
// no scroll bars and no editing. It reports every mouse-button release that
// reaches it through mouseUp, in client coordinates.
class StringGrid : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString colWidths READ colWidths WRITE setColWidths)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(int rowHeight READ rowHeight WRITE setRowHeight)

public:
    struct Cell {
        int col = 0;
        int row = 0;
        friend bool operator==(const Cell &, const Cell &) = default;
    };

    explicit StringGrid(QWidget *parent = nullptr);

    // The columns by their widths, separated by blanks: "45 45 44".
    // Changing the columns or rows clears every text.
    QString colWidths() const;
    void setColWidths(const QString &widths);
    int colCount() const { return int(m_colWidths.size()); }
    int rowCount() const { return m_rowCount; }
    void setRowCount(int count);
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    Cell currentCell() const { return m_current; }
    void setCurrentCell(Cell cell);
    // The body cell that was current last: the current cell, unless that is a
    // fixed one (a roll moves the selection to the corner). Assistive
    // technology keeps it as the user's place.
    Cell lastBodyCell() const { return m_lastBodyCell; }

    // The cell under a point of the client area, if any.
    std::optional<Cell> cellAt(QPoint clientPos) const;
    // Where a cell lies in the widget, without its grid lines.
    QRect cellRect(Cell cell) const;

    // Does what a left click in the middle of a body cell does, for those who
    // cannot use a mouse.
    void pressCell(Cell cell);

signals:
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool isFixed(Cell cell) const { return cell.col == 0 || cell.row == 0; }
    bool isBody(std::optional<Cell> cell) const { return cell && !isFixed(*cell); }
    int colLeft(int col) const;
    QPoint clientPos(QPointF widgetPos) const;
    bool isUnderPointer(QPointF globalPos) const;
    void emitMouseUp(const QMouseEvent *event, QPoint clientPos);
    void navigateTo(Cell target);
    void clearCells();
    void announceCurrentCell();
    void currentLookChanged();
    void requestCurrentLookRepaint();
    void prepareTexts(const QPainter &painter);
    void paintCell(QPainter &painter, Cell at) const;
    void paintFocusFrame(QPainter &painter, const QRect &rect, const QColor &ink) const;

    QList<int> m_colWidths;
    int m_rowCount = 0;
    int m_rowHeight = 24;
    // Laid out once for the font they are drawn in, not at every repaint.
    QList<QStaticText> m_cells;
    std::optional<QFont> m_textFont;
    Cell m_current{1, 1};
    Cell m_lastBodyCell{1, 1};
    bool m_windowFocus = false;
    // How the current cell looks: which cell it is and whether it is framed.
    struct Look {
        Cell cell;
        bool framed = false;
        friend bool operator==(const Look &, const Look &) = default;
    };
    // The look last asked to be repainted; a change is repainted once the
    // events of the moment are handled, so one that is undone before then
    // (a roll's press and release) repaints nothing.
    Look m_requestedLook{m_current, m_windowFocus};
    bool m_lookRepaintPending = false;
    bool m_leftDragSelects = false;
    Qt::MouseButtons m_pressedHere;
    QObject *m_watchedWindow = nullptr;
};
