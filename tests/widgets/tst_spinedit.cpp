/*
 * Drives two numeric fields in a live window with keys, clicks, input method commits and a paste,
 * and checks the text they show and the number they give. A new window is built before every test
 * and every data row and destroyed after it, so no text or focus carries over. The rule behind the
 * cases is that text may stand out of range while it is being edited: it is pulled into range by
 * setValue(), by a step, or when the focus leaves the field for another widget of the same window.
 */
#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A custom-die field (2..999, step 2) and a modifier field (-99..99, step 1).
class FieldsWindow : public QWidget
{
public:
    // The three widgets are created by their member initializers before this body runs. Adding
    // them to the layout makes the window their parent, so they are deleted with it.
    FieldsWindow()
    {
        auto *layout = new QVBoxLayout(this);
        for (SpinEdit *field : {sides, modifier}) {
            // Three characters are just enough for the widest values, "999" and "-99".
            field->setMaxLength(3);
            field->setFixedSize(65, 33);
            layout->addWidget(field);
        }
        // The range is set before the value because setValue() clamps to it.
        sides->setMinValue(2);
        sides->setMaxValue(999);
        sides->setIncrement(2);
        sides->setValue(12);
        modifier->setMinValue(-99);
        modifier->setMaxValue(99);
        modifier->setValue(0);
        layout->addWidget(other);
    }

    SpinEdit *sides = new SpinEdit;
    SpinEdit *modifier = new SpinEdit;
    QPushButton *other = new QPushButton("other");
};

// Keys and input method events go to the line edit inside the field, which is also the widget that
// holds the keyboard focus.
QLineEdit *Editor(SpinEdit *field)
{
    return field->findChild<QLineEdit *>();
}

// Tells the two step buttons apart by their arrow; nullptr if none shows the one asked for.
QToolButton *ArrowButton(SpinEdit *field, Qt::ArrowType arrow)
{
    for (QToolButton *button : field->findChildren<QToolButton *>())
        if (button->arrowType() == arrow)
            return button;
    return nullptr;
}

} // namespace

class TestSpinEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valueReadsTextUnclamped_data();
    void valueReadsTextUnclamped();
    void setValueClamps();
    void stepping_data();
    void stepping();
    void buttonClickStepsOnce();
    void typing_data();
    void typing();
    void typingByInputMethod_data();
    void typingByInputMethod();
    void pasteIsCutToMaxLength();
    void leavingClampsNumbers_data();
    void leavingClampsNumbers();
    void switchingWindowsDoesNotClamp();

private:
    std::unique_ptr<FieldsWindow> m_window;
};

// The wait comes before setFocus() because a widget gets the keyboard focus only in an active
// window. Tests that don't move the focus themselves start with it in sides.
void TestSpinEdit::init()
{
    m_window = std::make_unique<FieldsWindow>();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->sides->setFocus();
}

void TestSpinEdit::cleanup()
{
    m_window.reset();
}

// Text that is no whole number gives the minimum of sides, 2, but a number below it, such as -5,
// comes back as it is. A leading $ marks hex, so $10 is 16.
void TestSpinEdit::valueReadsTextUnclamped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("in range") << "37" << 37;
    QTest::newRow("above the range") << "150" << 150;
    QTest::newRow("below the range") << "-5" << -5;
    QTest::newRow("hex") << "$10" << 16;
    QTest::newRow("empty gives the minimum") << "" << 2;
    QTest::newRow("lone minus gives the minimum") << "-" << 2;
    QTest::newRow("lone plus gives the minimum") << "+" << 2;
    QTest::newRow("decimal separator gives the minimum") << "1,5" << 2;
}

void TestSpinEdit::valueReadsTextUnclamped()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    m_window->sides->setText(text);
    QCOMPARE(m_window->sides->value(), value);
    // Reading the value must not rewrite what the user typed.
    QCOMPARE(m_window->sides->text(), text);
}

void TestSpinEdit::setValueClamps()
{
    m_window->modifier->setValue(150);
    QCOMPARE(m_window->modifier->text(), "99");
    m_window->modifier->setValue(-1000);
    QCOMPARE(m_window->modifier->text(), "-99");
}

// A step starts from value() and its result is clamped: 998 + 2 = 1000 becomes 999, and 0 - 2 = -2
// becomes 2. An emptied field counts as the minimum, so up gives 2 + 2 = 4. Odd numbers are not
// rounded to even ones: 7 goes to 9.
void TestSpinEdit::stepping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("stepped");
    QTest::newRow("up from 12") << "12" << int(Qt::Key_Up) << "14";
    QTest::newRow("up from 998") << "998" << int(Qt::Key_Up) << "999";
    QTest::newRow("up from 999 stays") << "999" << int(Qt::Key_Up) << "999";
    QTest::newRow("down from 3") << "3" << int(Qt::Key_Down) << "2";
    QTest::newRow("down from 2 stays") << "2" << int(Qt::Key_Down) << "2";
    QTest::newRow("up from an emptied field") << "" << int(Qt::Key_Up) << "4";
    QTest::newRow("up from an odd size") << "7" << int(Qt::Key_Up) << "9";
    QTest::newRow("down from below the range") << "0" << int(Qt::Key_Down) << "2";
}

void TestSpinEdit::stepping()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QString, stepped);
    m_window->sides->setText(text);
    QTest::keyClick(Editor(m_window->sides), Qt::Key(key));
    QCOMPARE(m_window->sides->text(), stepped);
}

void TestSpinEdit::buttonClickStepsOnce()
{
    // With the focus elsewhere first, the hasFocus() check below proves that the click brought it
    // to the editor.
    m_window->other->setFocus();
    QToolButton *up = ArrowButton(m_window->modifier, Qt::UpArrow);
    QToolButton *down = ArrowButton(m_window->modifier, Qt::DownArrow);
    QTest::mousePress(up, Qt::LeftButton);
    // The step comes on release, so the press alone leaves the text as it was.
    QCOMPARE(m_window->modifier->text(), "0");
    QTest::mouseRelease(up, Qt::LeftButton);
    QCOMPARE(m_window->modifier->text(), "1");
    QVERIFY(Editor(m_window->modifier)->hasFocus());
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(m_window->modifier->text(), "-1");
}

void TestSpinEdit::typing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // The accepted separator follows the locale, so the rows are built from it and hold whether it
    // is a comma or a point.
    const QString separator = QLocale().decimalPoint();
    QTest::newRow("digits") << "42" << "42";
    QTest::newRow("signs") << "-+1" << "-+1";
    const QString foreignSeparator = separator == "," ? "." : ",";
    QTest::newRow("decimal separator") << "1" + separator + "5" << "1" + separator + "5";
    QTest::newRow("the other decimal separator is refused") << "1" + foreignSeparator + "5" << "15";
    QTest::newRow("letters are refused") << "1a2" << "12";
    QTest::newRow("blank is refused") << " 7" << "7";
    QTest::newRow("other symbols are refused") << "$%x9" << "9";
    QTest::newRow("at most three characters") << "12345" << "123";
}

void TestSpinEdit::typing()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    m_window->modifier->setText("");
    QTest::keyClicks(Editor(m_window->modifier), typed);
    QCOMPARE(m_window->modifier->text(), text);
    // Neither Return nor Enter may add a character or clamp: "123" stays although the maximum is
    // 99. Backspace then has to work as usual, leaving "12".
    QTest::keyClick(Editor(m_window->modifier), Qt::Key_Return);
    QTest::keyClick(Editor(m_window->modifier), Qt::Key_Enter);
    QCOMPARE(m_window->modifier->text(), text);
    QTest::keyClick(Editor(m_window->modifier), Qt::Key_Backspace);
    QCOMPARE(m_window->modifier->text(), text.chopped(1));
}

// Typed through an input method, as every key is in a browser page: one
// commit per character.
void TestSpinEdit::typingByInputMethod_data()
{
    // The same rows as for real keys, so both ways of typing must refuse the same characters.
    typing_data();
    QTest::newRow("a letter with a diacritic is refused") << "1ž" << "1";
}

void TestSpinEdit::typingByInputMethod()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    m_window->modifier->setText("");
    for (QChar c : typed) {
        QInputMethodEvent input;
        input.setCommitString(c);
        QApplication::sendEvent(Editor(m_window->modifier), &input);
    }
    QCOMPARE(m_window->modifier->text(), text);
}

// The letters refused in typing do get in by pasting, and only the length is limited. "abc" has no
// $ and is not read as hex, so the value is the minimum, -99.
void TestSpinEdit::pasteIsCutToMaxLength()
{
    QApplication::clipboard()->setText("abcdef");
    m_window->modifier->setText("");
    QTest::keyClick(Editor(m_window->modifier), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_window->modifier->text(), "abc");
    QCOMPARE(m_window->modifier->value(), -99);
}

// Only text that reads as a number out of range is replaced: $FF is 255 and becomes 99. "007" is
// 7, in range, and keeps its zeros; text that is no whole number is left alone.
void TestSpinEdit::leavingClampsNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    QTest::newRow("above the range") << "150" << "99";
    QTest::newRow("negative in range stays") << "-50" << "-50";
    QTest::newRow("hex above the range") << "$FF" << "99";
    QTest::newRow("in range stays as typed") << "007" << "007";
    QTest::newRow("lone minus stays") << "-" << "-";
    QTest::newRow("empty stays") << "" << "";
    QTest::newRow("decimal stays") << "1.5" << "1.5";
}

void TestSpinEdit::leavingClampsNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, left);
    m_window->modifier->setFocus();
    m_window->modifier->setText(text);
    // Sent to the window rather than the editor: QWidget's own Tab handling moves the focus on
    // from the child that has it.
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    QVERIFY(!Editor(m_window->modifier)->hasFocus());
    QCOMPARE(m_window->modifier->text(), left);
}

// Relies on init() having put the focus in sides. The 0 is below the minimum of 2 and must survive
// a change of window, so that a half-typed number is still there on return.
void TestSpinEdit::switchingWindowsDoesNotClamp()
{
    m_window->sides->setText("0");
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(m_window->sides->text(), "0");
    m_window->activateWindow();
    // The window must be active again before the focus moves, or the editor would get no focus-out
    // event to clamp on.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_window->sides->text(), "2");
}

// Creates the QApplication that widgets and the clipboard need.
QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
