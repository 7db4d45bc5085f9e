#pragma once

#include <QWidget>

class QInputMethodEvent;
class QLineEdit;
class QToolButton;

// A one-line number field with up and down buttons. Its value is read from
// the text as it stands, unclamped, falling back to the minimum where the
// text is no number; only stepping, setting a value and leaving the field
// bring a number into range.
class SpinEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit SpinEdit(QWidget *parent = nullptr);

    int minValue() const { return m_minValue; }
    void setMinValue(int value) { m_minValue = value; }
    int maxValue() const { return m_maxValue; }
    void setMaxValue(int value) { m_maxValue = value; }
    int increment() const { return m_increment; }
    void setIncrement(int step) { m_increment = step; }
    int maxLength() const;
    void setMaxLength(int length);

    int value() const;
    void setValue(int value);
    QString text() const;
    void setText(const QString &text);

    // The text box takes the focus, so it is what assistive technology names.
    void setAccessibleName(const QString &name);

    void stepUp() { stepBy(m_increment); }
    void stepDown() { stepBy(-m_increment); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void stepBy(qint64 delta);
    int clamped(qint64 value) const;
    bool refusesKey(const QKeyEvent *key) const;
    bool refusesInput(const QInputMethodEvent *input) const;
    bool refusesText(const QString &typed) const;
    void clampOnLeaving();

    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_minValue = 0;
    int m_maxValue = 100;
    int m_increment = 1;
};
