/*
 * Presents the line edit inside a number field as a spin box, through Qt's value and text
 * interfaces. It keeps no state of its own: value, range and step come from the SpinEdit around
 * the line edit, while text, selection and cursor come from the line edit itself. Factory picks
 * the line edits that qualify, and the unchecked casts in edit() and field() depend on that
 * choice.
 */
#include "SpinEditAccessible.h"

#include "AccessibleFactory.h"
#include "SpinEdit.h"

#include <QLineEdit>

namespace {

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // The parent decides: a line edit anywhere else gets null here and keeps the interface it
    // would have had.
    if (className == QLatin1String("QLineEdit") && object && qobject_cast<SpinEdit *>(object->parent()))
        return new SpinEditAccessible(static_cast<QLineEdit *>(object));
    return nullptr;
}

} // namespace

SpinEditAccessible::SpinEditAccessible(QLineEdit *edit)
    : QAccessibleWidget(edit, QAccessible::SpinBox)
{
}

void SpinEditAccessible::InstallFactory()
{
    InstallAccessibleFactory(Factory);
}

QLineEdit *SpinEditAccessible::edit() const
{
    return static_cast<QLineEdit *>(widget());
}

SpinEdit *SpinEditAccessible::field() const
{
    // Holds only while the line edit stays a direct child of its SpinEdit; putting a container
    // between them would break this cast.
    return static_cast<SpinEdit *>(widget()->parent());
}

void *SpinEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each base interface sits at its own address within the object, so the pointer must be
    // converted to the requested type before it becomes a void pointer.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString SpinEditAccessible::text(QAccessible::Text t) const
{
    // Gives the text as it stands, even when it is no number, where currentValue would report the
    // minimum.
    return t == QAccessible::Value ? edit()->text() : QAccessibleWidget::text(t);
}

QAccessible::State SpinEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.focusable = true;
    return state;
}

QVariant SpinEditAccessible::currentValue() const
{
    return field()->value();
}

void SpinEditAccessible::setCurrentValue(const QVariant &value)
{
    // A variant that does not convert counts as 0, and setValue then brings the number into range.
    field()->setValue(value.toInt());
}

QVariant SpinEditAccessible::maximumValue() const
{
    return field()->maxValue();
}

QVariant SpinEditAccessible::minimumValue() const
{
    return field()->minValue();
}

QVariant SpinEditAccessible::minimumStepSize() const
{
    return field()->increment();
}

void SpinEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

int SpinEditAccessible::selectionCount() const
{
    return edit()->hasSelectedText() ? 1 : 0;
}

void SpinEditAccessible::addSelection(int startOffset, int endOffset)
{
    // A line edit holds one selection at most, so adding one replaces the present one.
    setSelection(0, startOffset, endOffset);
}

void SpinEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void SpinEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // Offsets arrive as start and end, but the line edit wants start and length: 2 to 5 becomes 3
    // characters from 2.
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset - startOffset);
}

int SpinEditAccessible::cursorPosition() const
{
    return edit()->cursorPosition();
}

void SpinEditAccessible::setCursorPosition(int position)
{
    edit()->setCursorPosition(position);
}

QString SpinEditAccessible::text(int startOffset, int endOffset) const
{
    return edit()->text().mid(startOffset, endOffset - startOffset);
}

int SpinEditAccessible::characterCount() const
{
    return int(edit()->text().size());
}

// A one-line field: each character's cell from the text's advance before it.
QRect SpinEditAccessible::characterRect(int offset) const
{
    const QFontMetrics metrics = edit()->fontMetrics();
    const QString text = edit()->text();
    const QRect area = edit()->contentsRect();
    const int left = area.left() + metrics.horizontalAdvance(text.left(offset));
    // At the end of the text there is no character to measure, so the cell has no width. For
    // offset 2 in "123" it starts after the advance of "12" and is as wide as "3".
    const int width = offset < text.size() ? metrics.horizontalAdvance(text.at(offset)) : 0;
    const QRect local(left, area.top(), width, area.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int SpinEditAccessible::offsetAtPoint(const QPoint &point) const
{
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
}

QString SpinEditAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    // No formatting is reported, and the run it applies to is empty, starting and ending at the
    // offset asked for.
    return {};
}
