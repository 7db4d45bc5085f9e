#include "SpinEdit.h"

#include "SpinEditAccessible.h"

#include "dice/ParseInteger.h"

#include <QAccessible>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int ButtonWidth = 15;
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 100;

void SetUpArrowButton(QToolButton *button, Qt::ArrowType arrow)
{
    button->setArrowType(arrow);
    // A button that took the focus would make the line edit lose it, and the focus-out handling
    // would clamp the text before the step.
    button->setFocusPolicy(Qt::NoFocus);
    // The buttons are children of the line edit and would otherwise show its text cursor.
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(RepeatDelayMs);
    button->setAutoRepeatInterval(RepeatIntervalMs);
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_up(new QToolButton(m_edit))
    , m_down(new QToolButton(m_edit))
{
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_edit);
    // Keeps the text from running underneath the buttons.
    m_edit->setTextMargins(0, 0, ButtonWidth, 0);
    m_edit->installEventFilter(this);
    SetUpArrowButton(m_up, Qt::UpArrow);
    SetUpArrowButton(m_down, Qt::DownArrow);
    m_up->setAccessibleName("Zvýšit");
    m_down->setAccessibleName("Snížit");
    connect(m_up, &QToolButton::clicked, this, &SpinEdit::stepUp);
    connect(m_down, &QToolButton::clicked, this, &SpinEdit::stepDown);
    SpinEditAccessible::InstallFactory();
    // Every change of the value, typed, stepped, clamped or set, is told.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(m_edit, value());
            QAccessible::updateAccessibility(&event);
        }
    });
    // A click on a button puts the keyboard focus into the field.
    for (QToolButton *button : {m_up, m_down})
        connect(button, &QToolButton::pressed, m_edit, [this] { m_edit->setFocus(Qt::MouseFocusReason); });
}

int SpinEdit::maxLength() const
{
    return m_edit->maxLength();
}

void SpinEdit::setMaxLength(int length)
{
    m_edit->setMaxLength(length);
}

void SpinEdit::setAccessibleName(const QString &name)
{
    QWidget::setAccessibleName(name);
    m_edit->setAccessibleName(name);
}

int SpinEdit::value() const
{
    return dice::ParseInteger(text().toStdString()).value_or(m_minValue);
}

void SpinEdit::setValue(int value)
{
    setText(QString::number(clamped(value)));
}

QString SpinEdit::text() const
{
    return m_edit->text();
}

void SpinEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

void SpinEdit::stepBy(qint64 delta)
{
    // The sum is made in 64 bits and clamped before it narrows to int, so 2147483647 + 1 becomes
    // the maximum instead of overflowing. A number already out of range lands on a bound: 250
    // stepped up in the range 0 to 100 gives 100.
    setValue(clamped(value() + delta));
}

int SpinEdit::clamped(qint64 value) const
{
    // std::clamp requires the lower bound not to exceed the upper. If the minimum is above the
    // maximum, the minimum wins: bounds 10 and 5 turn every value into 10.
    return int(std::clamp<qint64>(value, m_minValue, std::max(m_minValue, m_maxValue)));
}

// Digits, signs, the decimal separator and control keys get through; any
// other character, and Enter, is refused.
bool SpinEdit::refusesKey(const QKeyEvent *key) const
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return true;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.front().isPrint())
        return false;
    return refusesText(typed);
}

// Text that an input method types (as every typed key does in a browser
// page) is held to the same characters as a key.
bool SpinEdit::refusesInput(const QInputMethodEvent *input) const
{
    return refusesText(input->commitString()) || refusesText(input->preeditString());
}

bool SpinEdit::refusesText(const QString &typed) const
{
    const QString decimalPoint = QLocale().decimalPoint();
    return !std::ranges::all_of(typed, [&decimalPoint](QChar c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || decimalPoint.contains(c);
    });
}

// Leaving the field brings a number outside the range to the nearer bound;
// a text that is no number stays as it is.
void SpinEdit::clampOnLeaving()
{
    const std::optional<std::int32_t> number = dice::ParseInteger(text().toStdString());
    // Writes only when clamping changes the number, so a text within the range keeps the form it
    // was typed in. With bounds 0 and 100, 150 becomes 100.
    if (number && *number != clamped(*number))
        setValue(*number);
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            key->key() == Qt::Key_Up ? stepUp() : stepDown();
            return true;
        }
        if (refusesKey(key)) {
            QApplication::beep();
            return true;
        }
    } else if (event->type() == QEvent::InputMethod) {
        if (refusesInput(static_cast<QInputMethodEvent *>(event))) {
            QApplication::beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Switching windows or opening a menu does not leave the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            clampOnLeaving();
    }
    return false;
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_edit->setGeometry(rect());
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    const int inner = height() - 2 * frame;
    const int left = width() - frame - ButtonWidth;
    m_up->setGeometry(left, frame, ButtonWidth, inner / 2);
    // The lower button takes the odd pixel: a height of 23 with a frame of 2 leaves 19, split into
    // 9 above and 10 below.
    m_down->setGeometry(left, frame + inner / 2, ButtonWidth, inner - inner / 2);
}
