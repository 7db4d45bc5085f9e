#include "StringGrid.h"

#include "Contrast.h"
#include "StringGridAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

const QColor BodyLineColor{192, 192, 192};
const QColor FixedLineColor{0, 0, 0};
constexpr int GridLine = 1;
constexpr int TextInset = 2;

} // namespace

StringGrid::StringGrid(QWidget *parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    StringGridAccessible::InstallFactory();
}

QString StringGrid::colWidths() const
{
    QStringList widths;
    for (int width : m_colWidths)
        widths << QString::number(width);
    return widths.join(' ');
}

void StringGrid::setColWidths(const QString &widths)
{
    m_colWidths.clear();
    for (const QString &width : widths.split(' ', Qt::SkipEmptyParts))
        m_colWidths << std::max(0, width.toInt());
    clearCells();
}

void StringGrid::setRowCount(int count)
{
    m_rowCount = std::max(0, count);
    clearCells();
}

void StringGrid::setRowHeight(int height)
{
    m_rowHeight = std::max(0, height);
    update();
}

void StringGrid::clearCells()
{
    m_cells = QList<QStaticText>(colCount() * m_rowCount);
    update();
}

QString StringGrid::cell(int col, int row) const
{
    return m_cells.value(row * colCount() + col).text();
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    QStaticText &cell = m_cells[row * colCount() + col];
    cell.setText(text);
    cell.setTextFormat(Qt::PlainText);
    if (m_textFont)
        cell.prepare(QTransform(), *m_textFont);
    update(cellRect({col, row}));
}

void StringGrid::setCurrentCell(Cell cell)
{
    if (cell == m_current)
        return;
    m_current = cell;
    currentLookChanged();
    if (isFixed(cell))
        return;
    m_lastBodyCell = cell;
    announceCurrentCell();
}

void StringGrid::announceCurrentCell()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(this)->tableInterface()->cellAt(
        m_lastBodyCell.row - 1, m_lastBodyCell.col - 1);
    if (!cell)
        return;
    QAccessibleEvent event(cell, hasFocus() ? QAccessible::Focus : QAccessible::Selection);
    QAccessible::updateAccessibility(&event);
}

void StringGrid::currentLookChanged()
{
    if (m_lookRepaintPending)
        return;
    m_lookRepaintPending = true;
    QMetaObject::invokeMethod(this, &StringGrid::requestCurrentLookRepaint, Qt::QueuedConnection);
}

// Queued ahead of the window's next update request, which Qt posts at a lower
// priority, so the repaint it asks for is in that frame.
void StringGrid::requestCurrentLookRepaint()
{
    m_lookRepaintPending = false;
    const Look look{m_current, m_windowFocus};
    if (look == m_requestedLook)
        return;
    update(cellRect(m_requestedLook.cell));
    update(cellRect(look.cell));
    m_requestedLook = look;
}

void StringGrid::pressCell(Cell cell)
{
    setFocus(Qt::OtherFocusReason);
    setCurrentCell(cell);
    const QPoint middle = cellRect(cell).center() - contentsRect().topLeft();
    emit mouseUp(Qt::LeftButton, Qt::NoModifier, middle.x(), middle.y());
}

int StringGrid::colLeft(int col) const
{
    int left = 0;
    for (int i = 0; i < col; ++i)
        left += m_colWidths[i] + GridLine;
    return left;
}

QRect StringGrid::cellRect(Cell cell) const
{
    const QPoint origin = contentsRect().topLeft();
    return QRect(origin.x() + colLeft(cell.col), origin.y() + cell.row * (m_rowHeight + GridLine),
                 m_colWidths.value(cell.col), m_rowHeight);
}

// Each cell is followed by its grid line, which belongs to it; points left of
// or above the table fall into the fixed column or row.
std::optional<StringGrid::Cell> StringGrid::cellAt(QPoint clientPos) const
{
    Cell cell;
    if (clientPos.x() >= 0) {
        int right = 0;
        for (cell.col = 0; cell.col < colCount(); ++cell.col) {
            right += m_colWidths[cell.col] + GridLine;
            if (clientPos.x() < right)
                break;
        }
        if (cell.col == colCount())
            return std::nullopt;
    }
    if (clientPos.y() >= 0) {
        cell.row = clientPos.y() / (m_rowHeight + GridLine);
        if (cell.row >= m_rowCount)
            return std::nullopt;
    }
    return cell;
}

QPoint StringGrid::clientPos(QPointF widgetPos) const
{
    return QPoint(int(std::floor(widgetPos.x())), int(std::floor(widgetPos.y())))
           - contentsRect().topLeft();
}

bool StringGrid::isUnderPointer(QPointF globalPos) const
{
    return window()->childAt(window()->mapFromGlobal(globalPos.toPoint())) == this;
}

void StringGrid::emitMouseUp(const QMouseEvent *event, QPoint clientPos)
{
    emit mouseUp(event->button(), event->modifiers(), clientPos.x(), clientPos.y());
}

void StringGrid::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    QWindow *topLevel = window()->windowHandle();
    if (topLevel == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = topLevel;
    if (m_watchedWindow)
        m_watchedWindow->installEventFilter(this);
}

// Only the left button captures the mouse. A right or middle release belongs
// to whatever lies under the pointer, wherever that button went down, so the
// window's releases are watched for those pressed elsewhere.
bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton && !(m_pressedHere & mouse->button())
            && isUnderPointer(mouse->globalPosition()))
            emitMouseUp(mouse, clientPos(mapFromGlobal(mouse->globalPosition())));
    }
    return QFrame::eventFilter(watched, event);
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressedHere.setFlag(event->button());
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<Cell> cell = cellAt(clientPos(event->position()));
    m_leftDragSelects = isBody(cell);
    if (m_leftDragSelects)
        setCurrentCell(*cell);
}

void StringGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_leftDragSelects || !(event->buttons() & Qt::LeftButton))
        return;
    const std::optional<Cell> cell = cellAt(clientPos(event->position()));
    if (isBody(cell))
        setCurrentCell(*cell);
}

void StringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressedHere.setFlag(event->button(), false);
    if (event->button() == Qt::LeftButton) {
        m_leftDragSelects = false;
        emitMouseUp(event, clientPos(event->position()));
    } else if (isUnderPointer(event->globalPosition())) {
        emitMouseUp(event, clientPos(event->position()));
    }
}

// From a fixed cell any move lands on the first body cell.
void StringGrid::navigateTo(Cell target)
{
    if (isFixed(m_current)) {
        setCurrentCell({1, 1});
        return;
    }
    setCurrentCell({std::clamp(target.col, 1, colCount() - 1), std::clamp(target.row, 1, m_rowCount - 1)});
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    const Cell at = m_current;
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        navigateTo({at.col - 1, at.row});
        break;
    case Qt::Key_Right:
        navigateTo({at.col + 1, at.row});
        break;
    case Qt::Key_Up:
        navigateTo({at.col, at.row - 1});
        break;
    case Qt::Key_Down:
        navigateTo({at.col, at.row + 1});
        break;
    case Qt::Key_Home:
        navigateTo({1, control ? 1 : at.row});
        break;
    case Qt::Key_End:
        navigateTo({colCount() - 1, control ? m_rowCount - 1 : at.row});
        break;
    case Qt::Key_PageUp:
        navigateTo({at.col, 1});
        break;
    case Qt::Key_PageDown:
        navigateTo({at.col, m_rowCount - 1});
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}

// The wheel moves the current cell only while the grid has the focus.
void StringGrid::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (!hasFocus() || delta == 0) {
        event->ignore();
        return;
    }
    navigateTo({m_current.col, m_current.row + (delta > 0 ? -1 : 1)});
}

void StringGrid::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    m_windowFocus = true;
    currentLookChanged();
    // Qt tells assistive technology that the grid has the focus once this
    // returns; which cell has it is told after that.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus())
                announceCurrentCell();
        },
        Qt::QueuedConnection);
}

// The grid stays the window's focused control while the window is inactive
// and while a menu is open: the focus comes back to it afterwards.
void StringGrid::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    m_windowFocus = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                    || reason == Qt::MenuBarFocusReason;
    currentLookChanged();
}

void StringGrid::paintEvent(QPaintEvent *event)
{
    // A paint that comes first (an expose, a grab) shows the present look, so
    // the cells that showed the old one are repainted too.
    if (m_lookRepaintPending)
        requestCurrentLookRepaint();
    // Repaints are small (a cell or two), so only what they touch is drawn.
    if (!contentsRect().contains(event->rect()))
        QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(contentsRect());

    const QRect table(contentsRect().topLeft(), QSize(colLeft(colCount()), m_rowCount * (m_rowHeight + GridLine)));
    for (const QRect &empty : QRegion(contentsRect()).subtracted(table))
        painter.fillRect(empty, palette().base());

    prepareTexts(painter);
    // Each part of the region is painted by the cells it touches, a cell that
    // touches two parts once.
    QList<Cell> painted;
    for (const QRect &part : event->region()) {
        const QRect dirty = part & table;
        if (dirty.isEmpty())
            continue;
        const Cell first = *cellAt(dirty.topLeft() - table.topLeft());
        const Cell last = *cellAt(dirty.bottomRight() - table.topLeft());
        for (int row = first.row; row <= last.row; ++row)
            for (int col = first.col; col <= last.col; ++col)
                if (!painted.contains(Cell{col, row})) {
                    painted.append({col, row});
                    paintCell(painter, {col, row});
                }
    }
}

// Lays the texts out again when the font they are drawn in has changed, so
// that their sizes are known before they are drawn.
void StringGrid::prepareTexts(const QPainter &painter)
{
    if (m_textFont == painter.font())
        return;
    m_textFont = painter.font();
    for (QStaticText &text : m_cells)
        text.prepare(QTransform(), *m_textFont);
}

void StringGrid::paintCell(QPainter &painter, Cell at) const
{
    const QRect rect = cellRect(at);
    const bool fixed = isFixed(at);

    // One-pixel lines as filled rectangles: the raster engine's fastest path.
    const QColor line = fixed ? FixedLineColor : BodyLineColor;
    painter.fillRect(rect.right() + 1, rect.top(), GridLine, rect.height() + GridLine, line);
    painter.fillRect(rect.left(), rect.bottom() + 1, rect.width(), GridLine, line);

    // The current cell is framed while the grid is the window's focused
    // control and highlighted while another control is.
    const bool current = at == m_current;
    const bool focused = m_windowFocus;
    QColor fill = palette().color(fixed ? QPalette::Button : QPalette::Base);
    QColor ink = palette().color(fixed ? QPalette::ButtonText : QPalette::Text);
    if (current && !focused) {
        fill = palette().color(QPalette::Highlight);
        ink = palette().color(QPalette::HighlightedText);
    }
    // Themes do not all pair their selection colours readably.
    ink = ReadableInk(fill, ink);
    painter.fillRect(rect, fill);
    if (fixed) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        painter.fillRect(rect.left(), rect.top(), rect.width(), 1, light);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height(), light);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, dark);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), dark);
    }

    // A text too wide for its cell is cut where the cell ends.
    painter.setPen(ink);
    const QRect textArea = rect.adjusted(TextInset, TextInset, 0, 0);
    const QStaticText &text = m_cells[at.row * colCount() + at.col];
    if (text.size().width() > textArea.width() || text.size().height() > textArea.height()) {
        painter.save();
        painter.setClipRect(textArea, Qt::IntersectClip);
        painter.drawStaticText(textArea.topLeft(), text);
        painter.restore();
    } else {
        painter.drawStaticText(textArea.topLeft(), text);
    }

    if (current && focused)
        paintFocusFrame(painter, rect, ink);
}

// Every other pixel of the cell's outermost ones, starting at its corner: a
// checkered brush filling them, which at any scale covers them and nothing of
// the neighbouring cells, and costs a fraction of a dashed pen.
void StringGrid::paintFocusFrame(QPainter &painter, const QRect &rect, const QColor &ink) const
{
    painter.save();
    painter.setRenderHint(QPainter::NonCosmeticBrushPatterns);
    painter.setBrushOrigin(rect.topLeft());
    const QBrush dots(ink, Qt::Dense4Pattern);
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, dots);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, dots);
    painter.fillRect(rect.left(), rect.top() + 1, 1, rect.height() - 2, dots);
    painter.fillRect(rect.right(), rect.top() + 1, 1, rect.height() - 2, dots);
    painter.restore();
}
