/*
 * Drives the real main and help windows through the checkable menu action that shows and hides the
 * help, then checks the window's text, place, state and check mark. Each test function, and each
 * of its data rows, runs between init() and cleanup(), so it starts with new windows and the help
 * still hidden. A test therefore triggers the action first and waits until the help window is
 * exposed or active before it sends input or reads geometry. Window managers answer late, so
 * changes that depend on them are polled with the QTRY macros. The clipboard and the touch device
 * outlive a single test.
 */
#include "app/MirbelWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScreen>
#include <QInputMethodEvent>
#include <QTest>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// The help text, line by line; several lines end with a blank.
const char *const HelpLines[] = {
    "Nápověda k Mirbel",
    "======================",
    "",
    "Účelem programu je umožnit rychle házet kostkami.",
    "",
    "Hlavní částí programu je tabulka s deseti řádky a sedmii sloupci. Sloupce odpovídají ",
    "jednotlivým často používaným kostkám (do sedmého sloupce si můžete definovat ",
    "libovolnou kostku, kterou potřebujete), řádky počtu hodů. Písmeno \"V\" znamená ",
    "\"Vlastní\".",
    "",
    "V každé buňce tabulky je napsán kód hodu, například 4k8 znamená čtyři hody ",
    "osmistěnnou kostkou.",
    "",
    "Pod tabulkou je vlevo nastavení modifikátoru (kladného či záporného), které ",
    "umožňuje realizovat například hod \"3k6 + 2\" (pomocí šipeček nastavte hodnotu 2, ",
    "nebo ji do políčka vepište)",
    "",
    "Bílý obdélníček s textem \"Hod\" bude po prvním hodu zobrazovat výslednou ",
    "hozenou hodnotu. Obdélníček po každém hodu trošku poskočí, aby bylo vidět, že ",
    "došlo k hodu (někdy totiž může padnout stejná hodnota dvakrát po sobě)",
    "",
    "Pod bílým obdélníčkem je k dispozici volba \"Sčítat\", při jejímž zaškrtnutí se nový hod ",
    "přičte k předchozí hodnotě.",
    "",
    "Tlačítko Reset vynuluje \"Hod\", zruší volbu \"Sčítat\" a nastaví nulový modifikátor.",
    "Tlačítko Reset PONECHÁ hodnotu definované kostky.",
    "",
    "Hod provedete kliknutím na buňku v tabulce.",
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot named with _data is not a test: it
// fills the rows for the slot of the same name without the suffix.
class TestUnit2 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textIsTheHelpText();
    void textCannotBeChanged_data();
    void textCannotBeChanged();
    void textCannotBeChangedByAnInputMethod();
    void textCanBeSelectedAndCopied();
    void fingerScrollsTheText_data();
    void fingerScrollsTheText();
    void startsHiddenAndUnchecked();
    void commandShowsCentredAndHides();
    void reappearsWhereItWas_data();
    void reappearsWhereItWas();
    void closeRequestHidesAndKeepsTheMark();
    void commandHidesACoveredWindow();
    void minimizedComesBackMinimized();
    void maximizedComesBackAndRestoresToItsPlace_data();
    void maximizedComesBackAndRestoresToItsPlace();
    void resizeKeepsTheMargins();
    void minimizesWithTheMainWindow_data();
    void minimizesWithTheMainWindow();
    void rollingLeavesTheHelpAlone();

private:
    // Both lookups go by object name, so the strings must match the names the forms give these
    // children, odd spelling included; findChild returns null for a name it does not find.
    QAction *toggle() const { return m_form1->findChild<QAction *>("Npovda2"); }
    QPlainTextEdit *memo() const { return m_form2->findChild<QPlainTextEdit *>("Memo1"); }
    QString memoText() const { return memo()->toPlainText(); }

    // Owns both forms. The two pointers below only borrow from it and are valid from init() until
    // cleanup() resets it.
    std::unique_ptr<MirbelWindows> m_windows;
    TForm1 *m_form1 = nullptr;
    TForm2 *m_form2 = nullptr;
};

// Waits until the main window is active, so that a late activation of it cannot take the focus
// from the help window a test opens next.
void TestUnit2::init()
{
    m_windows = std::make_unique<MirbelWindows>();
    m_form1 = &m_windows->main();
    m_form2 = &m_windows->help();
    m_form1->show();
    m_form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form1));
}

void TestUnit2::cleanup()
{
    // Without this reset the assignment in init() would build the new windows before destroying
    // the old ones, and two sets would exist at once.
    m_windows.reset();
}

// Compares block by block, since each line of the plain text is one block. The count is checked
// first: it keeps the index inside HelpLines and catches a stray line break at the end, which
// would add an empty block.
void TestUnit2::textIsTheHelpText()
{
    QCOMPARE(m_form2->windowTitle(), "Nápověda");
    const QTextDocument *document = memo()->document();
    QCOMPARE(document->blockCount(), int(std::size(HelpLines)));
    for (int line = 0; line < document->blockCount(); ++line)
        QCOMPARE(document->findBlockByNumber(line).text(), QString::fromUtf8(HelpLines[line]));
}

void TestUnit2::textCannotBeChanged_data()
{
    // QFETCH needs the exact type of the column, hence the casts to int and the single modifier
    // wrapped as Qt::KeyboardModifiers in the rows.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers();
    QTest::newRow("enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers();
    QTest::newRow("delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers();
    QTest::newRow("paste") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("cut") << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestUnit2::textCannotBeChanged()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // Gives the paste row something to insert; with an empty clipboard it would pass without
    // proving anything.
    QApplication::clipboard()->setText("pasted");
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowActive(m_form2));
    const QString before = memoText();
    // Selects one character first, so that cut has something to take and backspace has something
    // to delete even at the start of the text.
    QTest::keyClick(memo(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(memo(), Qt::Key(key), modifiers);
    QCOMPARE(memoText(), before);
}

// As a browser page types every key: through an input method.
void TestUnit2::textCannotBeChangedByAnInputMethod()
{
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowActive(m_form2));
    const QString before = memoText();
    QTest::keyClick(memo(), Qt::Key_Right, Qt::ShiftModifier);
    // Preedit text is sent first, as while composing, and then a commit, which in an editable
    // field would replace the selected character with "xyz".
    QInputMethodEvent composing("x", {});
    QApplication::sendEvent(memo(), &composing);
    QInputMethodEvent typed;
    typed.setCommitString("xyz");
    QApplication::sendEvent(memo(), &typed);
    QCOMPARE(memoText(), before);
}

void TestUnit2::textCanBeSelectedAndCopied()
{
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowActive(m_form2));
    memo()->moveCursor(QTextCursor::Start);
    // Eight steps from the start select the eight letters of "Nápověda", the first word of the
    // first line.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(memo(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(memo(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), "Nápověda");
}

void TestUnit2::fingerScrollsTheText_data()
{
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<bool>("scrolls"); // by the lines the finger moved over
    QTest::newRow("up, to the lines below") << QPoint(0, -60) << true;
    QTest::newRow("down at the top") << QPoint(0, 60) << false;
    QTest::newRow("sideways") << QPoint(-60, 0) << false;
}

void TestUnit2::fingerScrollsTheText()
{
    QFETCH(QPoint, moved);
    QFETCH(bool, scrolls);
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    // Static, so that one touch device is registered and shared by all the rows.
    static QPointingDevice *finger = QTest::createTouchDevice();
    QWidget *text = memo()->viewport();
    const QPoint from = text->rect().center();
    QCOMPARE(memo()->verticalScrollBar()->value(), 0);
    // Each statement sends one touch event, when its temporary sequence is destroyed. The finger
    // moves in two steps, for example to 30 and then 60 pixels above the centre.
    QTest::touchEvent(text, finger).press(0, from, text);
    QTest::touchEvent(text, finger).move(0, from + moved / 2, text);
    QTest::touchEvent(text, finger).move(0, from + moved, text);
    QTest::touchEvent(text, finger).release(0, from + moved, text);
    // The scroll bar of a QPlainTextEdit counts lines, not pixels. With a line spacing of 17
    // pixels, 60 / 17 is about 3.5, so 4 lines are expected.
    const int lines = qRound(60.0 / memo()->fontMetrics().lineSpacing());
    QCOMPARE(memo()->verticalScrollBar()->value(), scrolls ? lines : 0);
    QVERIFY2(!memo()->textCursor().hasSelection(), "the finger selected text");
}

void TestUnit2::startsHiddenAndUnchecked()
{
    QVERIFY(!m_form2->isVisible());
    QVERIFY(toggle()->isCheckable());
    QVERIFY(!toggle()->isChecked());
}

void TestUnit2::commandShowsCentredAndHides()
{
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowActive(m_form2));
    QVERIFY(toggle()->isChecked());
    QVERIFY(memo()->hasFocus());
    // The frame is centred, title bar and borders included, while the size checked below is that
    // of the client area alone. On a 1920 by 1080 desktop a frame of 438 by 371 belongs at (741,
    // 354), the half pixel being dropped.
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    const QRect frame = m_form2->frameGeometry();
    QCOMPARE(frame.topLeft(), QPoint((desktop.width() - frame.width()) / 2, (desktop.height() - frame.height()) / 2));
    QCOMPARE(m_form2->size(), QSize(438, 343));

    toggle()->trigger();
    QVERIFY(!m_form2->isVisible());
    QVERIFY(!toggle()->isChecked());
    QVERIFY(QTest::qWaitForWindowActive(m_form1));
}

void TestUnit2::reappearsWhereItWas_data()
{
    // A null point means the window is not moved and an invalid size that it is not resized, so a
    // row cannot ask for the place (0, 0).
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size");
    QTest::newRow("moved") << QPoint(30, 40) << QSize();
    QTest::newRow("resized") << QPoint() << QSize(500, 400);
    QTest::newRow("moved and resized") << QPoint(30, 40) << QSize(500, 400);
}

void TestUnit2::reappearsWhereItWas()
{
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    if (!place.isNull())
        m_form2->move(place);
    if (size.isValid())
        m_form2->resize(size);
    const QRect left = m_form2->geometry();
    // Leaves the text scrolled to its end with the last word selected, a state that a newly made
    // or reset text would not show.
    memo()->moveCursor(QTextCursor::End);
    memo()->moveCursor(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    const QString selected = memo()->textCursor().selectedText();
    const int scrolled = memo()->verticalScrollBar()->value();
    toggle()->trigger();
    QVERIFY(!m_form2->isVisible());

    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowActive(m_form2));
    QCOMPARE(m_form2->geometry(), left);
    QCOMPARE(memo()->textCursor().selectedText(), selected);
    QCOMPARE(memo()->verticalScrollBar()->value(), scrolled);
}

// After a close request the mark is still set although the window is hidden. The next command must
// therefore go by the window, not the mark: it shows the help again and leaves the mark set, and
// only the command after that clears it.
void TestUnit2::closeRequestHidesAndKeepsTheMark()
{
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowActive(m_form2));
    m_form2->move(50, 60);
    QVERIFY(m_form2->close());
    QVERIFY(!m_form2->isVisible());
    QVERIFY(toggle()->isChecked());
    QVERIFY(m_form1->isVisible());

    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowActive(m_form2));
    QVERIFY(toggle()->isChecked());
    // pos() counts the frame, as move() does, so the two can be compared directly.
    QCOMPARE(m_form2->pos(), QPoint(50, 60));
    toggle()->trigger();
    QVERIFY(!m_form2->isVisible());
    QVERIFY(!toggle()->isChecked());
}

// A help window that is visible but not active is hidden by the command, not raised.
void TestUnit2::commandHidesACoveredWindow()
{
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowActive(m_form2));
    m_form1->raise();
    m_form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form1));
    toggle()->trigger();
    QVERIFY(!m_form2->isVisible());
    QVERIFY(!toggle()->isChecked());
}

void TestUnit2::minimizedComesBackMinimized()
{
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    m_form2->setWindowState(Qt::WindowMinimized);
    toggle()->trigger();
    QVERIFY(!m_form2->isVisible());
    QVERIFY(!toggle()->isChecked());
    toggle()->trigger();
    // Qt counts a minimized window as visible, so isVisible() tells it from a hidden one. There is
    // no wait for exposure here, as a minimized window may never be exposed.
    QVERIFY(m_form2->isVisible());
    QVERIFY(m_form2->isMinimized());
    QVERIFY(toggle()->isChecked());
}

void TestUnit2::maximizedComesBackAndRestoresToItsPlace_data()
{
    QTest::addColumn<bool>("filledBeforeMaximized");
    QTest::addColumn<bool>("minimizedOnTheWay");
    QTest::newRow("shown") << false << false;
    // A manager that resizes the window to the desktop's height before it
    // tells the state (fluxbox on a busy machine).
    QTest::newRow("given the desktop's height before maximized") << true << false;
    // Minimizing hides the window as the platform does when it maps a window
    // iconic on the way to its state: not a hide of the program's.
    QTest::newRow("minimized and restored once shown") << false << true;
}

// Back maximized; restored, at the place and size it had before, whatever
// size the window manager restores it to (mutter 48 picks one of its own).
void TestUnit2::maximizedComesBackAndRestoresToItsPlace()
{
    QFETCH(bool, filledBeforeMaximized);
    QFETCH(bool, minimizedOnTheWay);
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    m_form2->setGeometry(QRect(60, 70, 500, 400));
    const QRect normal = m_form2->geometry();
    if (filledBeforeMaximized) {
        const QRect desktop = m_form2->screen()->availableGeometry();
        // Changes only the vertical extent: with a free area 1040 pixels high from the top, the
        // window becomes (60, 0, 500, 1040). That must not be taken for the place to restore to.
        m_form2->setGeometry(QRect(normal.x(), desktop.y(), normal.width(), desktop.height()));
        QTRY_VERIFY(m_form2->frameGeometry().height() >= desktop.height());
    }
    m_form2->setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(m_form2->geometry() != normal);
    toggle()->trigger();
    QVERIFY(!m_form2->isVisible());
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    QTRY_VERIFY(m_form2->isMaximized());
    if (minimizedOnTheWay) {
        // Minimized while keeping the maximized flag, so dropping the minimized flag alone brings
        // it back maximized.
        m_form2->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        m_form2->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(m_form2->isVisible() && !m_form2->isMinimized());
    }

    // As a manager restores it: the state, then a place and size of its own.
    m_form2->setWindowState(Qt::WindowNoState);
    m_form2->setGeometry(QRect(0, 0, 900, 700));
    // The form has to replace the 900 by 700 it was just given with its earlier 500 by 400 at (60,
    // 70); this may happen after some events, hence the polling.
    QTRY_COMPARE(m_form2->geometry(), normal);
}

void TestUnit2::resizeKeepsTheMargins()
{
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    // A margin of 8 on every side: 438 - 16 = 422 and 343 - 16 = 327. The sizes below follow the
    // same sum, such as 300 - 16 = 284.
    QCOMPARE(memo()->geometry(), QRect(8, 8, 422, 327));
    m_form2->resize(300, 250);
    QTRY_COMPARE(memo()->geometry(), QRect(8, 8, 284, 234));
    // A maximum of 0 means nothing to scroll sideways: the long lines wrap even in the narrow
    // window.
    QCOMPARE(memo()->horizontalScrollBar()->maximum(), 0);
    m_form2->resize(700, 500);
    QTRY_COMPARE(memo()->geometry(), QRect(8, 8, 684, 484));
}

void TestUnit2::minimizesWithTheMainWindow_data()
{
    QTest::addColumn<bool>("minimizedAlone");
    QTest::newRow("help shown") << false;
    QTest::newRow("help minimized on its own") << true;
}

// The main window takes the help window along and brings it back as it was.
void TestUnit2::minimizesWithTheMainWindow()
{
    QFETCH(bool, minimizedAlone);
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    if (minimizedAlone)
        m_form2->setWindowState(Qt::WindowMinimized);
    m_form1->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(m_form2->isMinimized());
    QVERIFY(m_form2->isVisible());
    m_form1->setWindowState(Qt::WindowNoState);
    // Help that was shown must come back, and help that was already minimized on its own must stay
    // so.
    QTRY_COMPARE(m_form2->isMinimized(), minimizedAlone);
    QVERIFY(m_form2->isVisible());
    QVERIFY(toggle()->isChecked());
}

// Calls the table's handler directly, without a click, so only the effect of a roll on the help
// window is tested.
void TestUnit2::rollingLeavesTheHelpAlone()
{
    toggle()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(m_form2));
    const QString text = memoText();
    m_form1->RollTableSelectCell(3, 4);
    QVERIFY(m_form2->isVisible());
    QCOMPARE(memoText(), text);
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestUnit2)
#include "tst_unit2.moc"
