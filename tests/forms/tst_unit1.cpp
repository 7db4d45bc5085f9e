/*
 * Builds a fresh main window for each test, sends it mouse and key events and reads the outcome
 * back from its controls. Dice are random, so most tests check that the total lies in the range
 * the rolled cell allows, and use the result box's left edge as a roll counter: it starts at 218
 * and changes between 218 and 224 with each roll. An odd number of rolls therefore ends at 224 and
 * an even one at 218. Cells are given as column and row, turned into pixels of the table and then
 * into pixels of the window.
 */
#include "forms/Unit1.h"

#include "dice/Dice.h"
#include "dice/ParseInteger.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using Cell = StringGrid::Cell;

// Client x and y of the middle of a cell of the roll table.
QPoint Middle(Cell cell)
{
    // Columns repeat every 46 pixels and rows every 31. Cell (3,4) gives 3 * 46 + 22 = 160 and 4 *
    // 31 + 15 = 139.
    return {cell.col * 46 + 22, cell.row * 31 + 15};
}

} // namespace

class TestUnit1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layout();
    void eachStartRollsItsOwnSequence();
    void anyButtonRollsOnce_data();
    void anyButtonRollsOnce();
    void releasesThatRollNothing_data();
    void releasesThatRollNothing();
    void dragRollsTheReleaseCell();
    void pressOnHeaderReleaseOnBodyRolls();
    void rightPressElsewhereReleaseOnBodyRolls();
    void doubleClickRollsTwice();
    void keysNeverRoll();
    void modifierClampsBeforeTheRoll();
    void modifierWithoutNumberRollsMinimum_data();
    void modifierWithoutNumberRollsMinimum();
    void customSizeReadAtEachRoll();
    void addBoxSumsRolls();
    void resetRestoresFields();
    void resetButtonKeys_data();
    void resetButtonKeys();
    void exitClosesTheWindow();
    void currentCellMarking_data();
    void currentCellMarking();

private:
    // Null when the form has no child of that type and name; the callers use the result unchecked.
    template<typename T> T *control(const char *name) const { return m_form->findChild<T *>(name); }
    StringGrid *table() const { return control<StringGrid>("RollTable"); }
    QLabel *total() const { return control<QLabel>("RollTotal"); }
    SpinEdit *modif() const { return control<SpinEdit>("Modif"); }
    SpinEdit *customSides() const { return control<SpinEdit>("SpinEdit1"); }
    QWindow *window() const { return m_form->windowHandle(); }
    // Takes a point counted from the table's contents, inside its frame, and gives the same point
    // in the form.
    QPoint inWindow(QPoint client) const;
    void press(Qt::MouseButton button, QPoint client, Qt::KeyboardModifiers modifiers = {});
    void release(Qt::MouseButton button, QPoint client, Qt::KeyboardModifiers modifiers = {});
    void click(Cell cell);
    int totalValue() const;

    std::unique_ptr<TForm1> m_form;
};

void TestUnit1::init()
{
    // The global Form1 has to point at the form under test before the form is shown and used.
    m_form = std::make_unique<TForm1>();
    Form1 = m_form.get();
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestUnit1::cleanup()
{
    // Cleared first, so that the global never points at a destroyed form.
    Form1 = nullptr;
    m_form.reset();
}

QPoint TestUnit1::inWindow(QPoint client) const
{
    return table()->mapTo(m_form.get(), client + table()->contentsRect().topLeft());
}

void TestUnit1::press(Qt::MouseButton button, QPoint client, Qt::KeyboardModifiers modifiers)
{
    // Sent to the window and not to the table, so Qt itself decides which widget gets the event,
    // including a release outside the widget that was pressed.
    QTest::mousePress(window(), button, modifiers, inWindow(client));
}

void TestUnit1::release(Qt::MouseButton button, QPoint client, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseRelease(window(), button, modifiers, inWindow(client));
}

void TestUnit1::click(Cell cell)
{
    press(Qt::LeftButton, Middle(cell));
    release(Qt::LeftButton, Middle(cell));
}

int TestUnit1::totalValue() const
{
    const auto value = dice::ParseInteger(total()->text().toStdString());
    // A text that is no number, such as "Hod", becomes a value below every lower bound used here,
    // so the range checks fail instead of passing by chance.
    return value ? *value : INT_MIN;
}

void TestUnit1::layout()
{
    QCOMPARE(m_form->windowTitle(), "Mirbel");
    QCOMPARE(m_form->centralWidget()->size(), QSize(389, 454));
    QCOMPARE(m_form->size().width(), 389);
    // Equal limits mean that the window cannot be resized.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(table()->contentsRect().size(), QSize(373, 341));
    QVERIFY(table()->hasFocus());
    QCOMPARE(table()->currentCell(), (Cell{1, 1}));
    QCOMPARE(total()->text(), "Hod");
    QCOMPARE(total()->geometry(), QRect(218, 360, 81, 36));
    QCOMPARE(table()->cell(3, 4), "4k8");
    QCOMPARE(table()->cell(7, 10), "10kV");
    QCOMPARE(table()->cell(7, 0), "");

    // The focus order.
    const QList<QWidget *> order{table(), modif(), control<QPushButton>("Button1"),
                                 control<QCheckBox>("cbAdd"), customSides()};
    // Each round checks the focus and then moves it on. Five presses of Tab pass the five controls
    // and must end at the table again.
    for (QWidget *expected : order) {
        QVERIFY(expected->hasFocus());
        QTest::keyClick(m_form.get(), Qt::Key_Tab);
    }
    QVERIFY(table()->hasFocus());
}

// Every process starts with the generator in one state; the window's start
// must leave it somewhere no other start does.
void TestUnit1::eachStartRollsItsOwnSequence()
{
    QStringList sequences;
    for (int start = 0; start < 2; ++start) {
        // The engine is put back to its default state between the old form and the new one. Doing
        // it after init() would undo whatever the form's start did to the generator, and both
        // sequences would be equal.
        cleanup();
        dice::Dice() = dice::DiceEngine();
        init();
        QStringList totals;
        for (int roll = 0; roll < 5; ++roll) {
            // Ten dice of a hundred sides spread the totals widely, so five equal totals in a row
            // would hardly come about by chance.
            click({6, 10});
            totals << total()->text();
        }
        sequences << totals.join(' ');
    }
    QVERIFY2(sequences[0] != sequences[1], qPrintable(sequences[0]));
}

void TestUnit1::anyButtonRollsOnce_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const std::pair<const char *, Qt::MouseButton> buttons[]{
        {"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
    const std::pair<const char *, Qt::KeyboardModifiers> held[]{{"alone", {}},
                                                                {"with shift", Qt::ShiftModifier},
                                                                {"with ctrl", Qt::ControlModifier},
                                                                {"with alt", Qt::AltModifier}};
    // Three buttons by four modifier states give twelve rows.
    for (const auto &[buttonName, button] : buttons)
        for (const auto &[heldName, modifiers] : held)
            QTest::addRow("%s %s", buttonName, heldName) << button << modifiers;
}

// Cell (3,4) throws four eight-sided dice; one roll moves the box once.
void TestUnit1::anyButtonRollsOnce()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    press(button, Middle({3, 4}), modifiers);
    release(button, Middle({3, 4}), modifiers);
    QVERIFY2(totalValue() >= 4 && totalValue() <= 32, qPrintable(total()->text()));
    // Two rolls would bring the box back to 218, so this catches a roll on both press and release.
    QCOMPARE(total()->x(), 224);
    // A roll leaves no body cell current; the marker goes to the corner.
    QCOMPARE(table()->currentCell(), (Cell{0, 0}));
}

void TestUnit1::releasesThatRollNothing_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::newRow("header cell") << Middle({3, 0}) << Middle({3, 0});
    QTest::newRow("label cell") << Middle({0, 5}) << Middle({0, 5});
    QTest::newRow("corner cell") << Middle({0, 0}) << Middle({0, 0});
    QTest::newRow("strip right of column 7") << QPoint(367, 100) << QPoint(367, 100);
    // The contents measure 373 by 341 pixels, so y = 360 is below them, and x = 390 and x = -10 in
    // the next rows lie to either side.
    QTest::newRow("body cell, released below the table") << Middle({2, 2}) << QPoint(100, 360);
    QTest::newRow("body cell, released right of the table") << Middle({2, 2}) << QPoint(390, 100);
    QTest::newRow("body cell, released left of the table") << Middle({2, 2}) << QPoint(-10, 100);
}

void TestUnit1::releasesThatRollNothing()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    press(Qt::LeftButton, pressAt);
    // Read after the press, which may itself move the current cell; what is tested is that the
    // release leaves it alone.
    const Cell current = table()->currentCell();
    release(Qt::LeftButton, releaseAt);
    QCOMPARE(total()->text(), "Hod");
    QCOMPARE(total()->x(), 218);
    QCOMPARE(table()->currentCell(), current);
    // The rows with equal points press outside the body cells, so the current cell must still be
    // the one the form starts with.
    if (pressAt == releaseAt)
        QCOMPARE(current, (Cell{1, 1}));
}

// 1k4 gives at most 4 and 5k8 at least 5.
void TestUnit1::dragRollsTheReleaseCell()
{
    press(Qt::LeftButton, Middle({1, 1}));
    // The moves pass through another body cell on the way, which must not be rolled either.
    QTest::mouseMove(window(), inWindow(Middle({2, 3})));
    QTest::mouseMove(window(), inWindow(Middle({3, 5})));
    release(Qt::LeftButton, Middle({3, 5}));
    QVERIFY2(totalValue() >= 5 && totalValue() <= 40, qPrintable(total()->text()));
    QCOMPARE(total()->x(), 224);
}

void TestUnit1::pressOnHeaderReleaseOnBodyRolls()
{
    // The press on a header does not cancel the roll: the cell under the release decides, here 5k8
    // with 5 to 40.
    press(Qt::LeftButton, Middle({3, 0}));
    release(Qt::LeftButton, Middle({3, 5}));
    QVERIFY2(totalValue() >= 5 && totalValue() <= 40, qPrintable(total()->text()));
    QCOMPARE(total()->x(), 224);
}

void TestUnit1::rightPressElsewhereReleaseOnBodyRolls()
{
    modif()->setFocus();
    modif()->setText("50");
    // A point of the window itself, not of the table: y = 440 is below the grid.
    QTest::mousePress(window(), Qt::RightButton, {}, QPoint(200, 440));
    release(Qt::RightButton, Middle({1, 1}));
    // The field kept the focus, so the modifier was read as it stood.
    QVERIFY2(totalValue() >= 51 && totalValue() <= 54, qPrintable(total()->text()));
    QCOMPARE(total()->x(), 224);
}

void TestUnit1::doubleClickRollsTwice()
{
    // A double click contains two releases, hence two rolls and a box back at 218. The total is
    // that of the last roll, 2k10.
    QTest::mouseDClick(window(), Qt::LeftButton, {}, inWindow(Middle({4, 2})));
    QVERIFY(totalValue() >= 2 && totalValue() <= 20);
    QCOMPARE(total()->x(), 218);
}

void TestUnit1::keysNeverRoll()
{
    // One roll first, so that there is a total and a box position that a further roll would
    // change.
    click({2, 2});
    const QString rolled = total()->text();
    QCOMPARE(table()->currentCell(), (Cell{0, 0}));
    // From the corner, the first arrow key enters the body at (1,1) instead of stepping to (1,0).
    QTest::keyClick(table(), Qt::Key_Right);
    QCOMPARE(table()->currentCell(), (Cell{1, 1}));
    // Down moves the cell to row 2; the other keys must neither move it nor roll.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_F2, Qt::Key_A})
        QTest::keyClick(table(), key);
    QCOMPARE(table()->currentCell(), (Cell{1, 2}));
    QCOMPARE(total()->text(), rolled);
    QCOMPARE(total()->x(), 224);
}

void TestUnit1::modifierClampsBeforeTheRoll()
{
    modif()->setFocus();
    modif()->setText("");
    // The keys go to the focus proxy, the widget that really edits the text.
    QTest::keyClicks(modif()->focusProxy(), "150");
    QCOMPARE(modif()->text(), "150");
    // The click takes the focus from the field, which cuts 150 to 99 before the roll is counted:
    // 1k4 then gives 1 + 99 = 100 to 4 + 99 = 103. A roll made before the cut would give 151 or
    // more.
    click({1, 1});
    QCOMPARE(modif()->text(), "99");
    QVERIFY2(totalValue() >= 100 && totalValue() <= 103, qPrintable(total()->text()));
}

void TestUnit1::modifierWithoutNumberRollsMinimum_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("lone minus") << "-";
    QTest::newRow("decimal separator") << "1,5";
}

// A text without a whole number counts as -99, so 1k4 gives 1 - 99 = -98 to 4 - 99 = -95. The text
// itself stays in the field.
void TestUnit1::modifierWithoutNumberRollsMinimum()
{
    QFETCH(QString, text);
    modif()->setFocus();
    modif()->setText(text);
    click({1, 1});
    QCOMPARE(modif()->text(), text);
    QVERIFY2(totalValue() >= -98 && totalValue() <= -95, qPrintable(total()->text()));
}

void TestUnit1::customSizeReadAtEachRoll()
{
    // Ten dice of two sides total 10 to 20, so any total above 20 later proves that the new size
    // was read.
    customSides()->setText("2");
    click({7, 10});
    QVERIFY2(totalValue() >= 10 && totalValue() <= 20, qPrintable(total()->text()));
    customSides()->setText("999");
    bool beyondTwoSides = false;
    // Ten dice of 999 sides average 5000; five rolls that all stay at 20 or below are practically
    // impossible.
    for (int roll = 0; roll < 5; ++roll) {
        click({7, 10});
        beyondTwoSides = beyondTwoSides || totalValue() > 20;
    }
    QVERIFY(beyondTwoSides);
    // The cell keeps the letter V and does not show the size typed in.
    QCOMPARE(table()->cell(7, 1), "1kV");

    // No number in the field: the custom die has two sides, the others are untouched.
    customSides()->setText("ab");
    click({7, 10});
    QVERIFY2(totalValue() >= 10 && totalValue() <= 20, qPrintable(total()->text()));
    // Column 6 has dice of a hundred sides, and ten of them total 10 to 1000 whatever the custom
    // field holds.
    click({6, 10});
    QVERIFY2(totalValue() >= 10 && totalValue() <= 1000, qPrintable(total()->text()));
    QCOMPARE(customSides()->text(), "ab");
}

void TestUnit1::addBoxSumsRolls()
{
    control<QCheckBox>("cbAdd")->setChecked(true);
    modif()->setValue(2);
    // The modifier is added with every roll: 1k6 + 2 gives 3 to 8, and three rolls give 9 to 24.
    // Adding it just once would allow totals as low as 5.
    for (int roll = 0; roll < 3; ++roll)
        click({2, 1});
    QVERIFY2(totalValue() >= 9 && totalValue() <= 24, qPrintable(total()->text()));
    QCOMPARE(total()->x(), 224);
}

void TestUnit1::resetRestoresFields()
{
    auto *add = control<QCheckBox>("cbAdd");
    add->setChecked(true);
    modif()->setValue(5);
    customSides()->setValue(7);
    click({3, 3});
    auto *reset = control<QPushButton>("Button1");
    // The second reset finds everything restored already and must change nothing more.
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(total()->text(), "Hod");
        QVERIFY(!add->isChecked());
        QCOMPARE(modif()->text(), "0");
        QCOMPARE(customSides()->text(), "7");
        // A reset does not move the box or restart its alternation: the single roll before left it
        // at 224, and the next one below takes it to 218.
        QCOMPARE(total()->x(), 224);
    }
    click({1, 1});
    QCOMPARE(total()->x(), 218);
}

void TestUnit1::resetButtonKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("enter") << int(Qt::Key_Return);
}

void TestUnit1::resetButtonKeys()
{
    QFETCH(int, key);
    // Puts a number in the box first; on a fresh form the text is "Hod" anyway and the test would
    // prove nothing.
    click({1, 1});
    auto *reset = control<QPushButton>("Button1");
    reset->setFocus();
    QTest::keyClick(reset, Qt::Key(key));
    QCOMPARE(total()->text(), "Hod");
}

void TestUnit1::exitClosesTheWindow()
{
    m_form->findChild<QAction *>("Konec1")->trigger();
    QVERIFY(!m_form->isVisible());
}

// Framed while the table is the window's focused control, a menu open over
// it included; filled with the selection colour while another control is.
void TestUnit1::currentCellMarking_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("filled");
    QTest::newRow("table focused") << "" << false;
    QTest::newRow("menu opened by Alt+N") << "alt+n" << false;
    QTest::newRow("menu bar entered by Alt") << "alt" << false;
    QTest::newRow("focus in Modif") << "tab" << true;
}

void TestUnit1::currentCellMarking()
{
    QFETCH(QString, action);
    QFETCH(bool, filled);
    if (action == "alt+n")
        QTest::keyClick(m_form.get(), Qt::Key_N, Qt::AltModifier);
    else if (action == "alt")
        QTest::keyClick(m_form.get(), Qt::Key_Alt);
    else if (action == "tab")
        QTest::keyClick(m_form.get(), Qt::Key_Tab);
    // Gives the menu and the repaint time to happen before the picture is taken.
    QTest::qWait(50);
    const QRect cell = table()->cellRect({1, 1});
    const QImage grid = table()->grab().toImage();
    // A point four pixels in from the cell's lower right corner, clear of the frame. The cell is
    // measured in logical pixels and the image in device pixels, hence the factor: at a ratio of
    // 2, a point at 80 is read at 160.
    const QColor inside = grid.pixelColor(QPoint(cell.right() - 4, cell.bottom() - 4) * grid.devicePixelRatio());
    const QColor selection = table()->palette().color(QPalette::Highlight);
    QCOMPARE(inside == selection, filled);
    // Closes an open menu, or leaves the menu bar, before cleanup() destroys the form. An open
    // popup has to get the key itself.
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : m_form.get(),
                    Qt::Key_Escape);
}

QTEST_MAIN(TestUnit1)
#include "tst_unit1.moc"
