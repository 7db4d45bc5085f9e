/*
 * Draws one random event at a time, sends it to the windows and then compares them with a small
 * model of what they should show. The model is three flags: whether the help window is open,
 * whether its menu item is ticked, and whether the last event was a reset. The sender updates the
 * flags along with the event and the checker reads them, so the two must run in strict
 * alternation. All randomness comes from one seeded generator, which makes the event number in a
 * failure message a usable position in the stream.
 */
#include "app/MirbelWindows.h"

#include "dice/ParseInteger.h"
#include "dice/RollTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <random>

namespace {

constexpr int EventCount = 20000;

// The offscreen platform warns about what it cannot do, and QTest about
// events deliberately sent outside a window; thousands of those say nothing.
QtMessageHandler LoudHandler = nullptr;

// Passes on whatever it does not recognise, so LoudHandler must hold the earlier handler before
// such a message arrives.
void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool expected = message.contains("This plugin does not support")
                          || message.contains("occurs outside target window");
    if (!expected)
        LoudHandler(type, context, message);
}

// Types a text key by key; QTest only knows keys for ASCII characters.
void Type(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        // A character such as š has no key code here; it travels as the event's text under
        // Key_unknown.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

// A long, seeded, random stream of real events at both windows, with the
// program's promises checked after every single one.
class TestStorm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storm();

private:
    // Sets the three flags below to what checkInvariants should find next.
    void sendRandomEvent();
    void mouseAction(QWindow *window, QPoint at);
    void checkInvariants(int event);
    QPoint randomPoint(QWidget *window);
    QString randomText(int maxLength);
    // Both ends are included. How the distribution maps generator output to a range is left to the
    // standard library, so the same seed may give another stream with another library.
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }

    std::mt19937 m_random{20261222};
    std::unique_ptr<MirbelWindows> m_windows;
    TForm1 *m_form1 = nullptr;
    TForm2 *m_form2 = nullptr;
    bool m_helpShown = false;
    // Kept apart from m_helpShown because closing the help window directly hides it but leaves the
    // menu item ticked.
    bool m_helpMarked = false;
    bool m_justReset = false;
};

void TestStorm::initTestCase()
{
    // The call returns the handler that was installed before, and QuietHandler forwards to it.
    LoudHandler = qInstallMessageHandler(QuietHandler);
    // Some context menus run a loop of their own until they close; a person
    // would close them, so a timer does.
    auto *popupCloser = new QTimer(this);
    // The timer also fires inside a menu's own event loop, where the test itself is blocked and
    // could not close anything.
    connect(popupCloser, &QTimer::timeout, this, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    popupCloser->start(10);
    m_windows = std::make_unique<MirbelWindows>();
    m_form1 = &m_windows->main();
    m_form2 = &m_windows->help();
    m_form1->show();
    m_form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form1));
}

// Anywhere in a window but on the menu bar, whose menus could end the program;
// now and then a little outside the window.
QPoint TestStorm::randomPoint(QWidget *window)
{
    const int top = window == m_form1 ? m_form1->menuBar()->height() : 0;
    return {pick(-10, window->width() + 10), pick(top, window->height() + 10)};
}

QString TestStorm::randomText(int maxLength)
{
    // The tab can move the focus, while Type goes on sending the rest to the widget it started
    // with.
    static const QString alphabet = "0123456789+-.,$xXaZ ěšč\t";
    QString text;
    // The length runs from 0 to maxLength, so an empty text is possible and also lands on the
    // clipboard.
    for (int i = pick(0, maxLength); i > 0; --i)
        text += alphabet[pick(0, int(alphabet.size()) - 1)];
    return text;
}

void TestStorm::mouseAction(QWindow *window, QPoint at)
{
    static const Qt::MouseButton buttons[]{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const Qt::MouseButton button = buttons[pick(0, 2)];
    const Qt::KeyboardModifiers modifiers(pick(0, 1) ? Qt::NoModifier : Qt::ShiftModifier);
    switch (pick(0, 3)) {
    case 0:
        QTest::mouseClick(window, button, modifiers, at);
        break;
    case 1:
        QTest::mouseDClick(window, button, modifiers, at);
        break;
    // A drag of one to four moves; the release point is drawn separately and may lie outside the
    // window.
    case 2: {
        QTest::mousePress(window, button, modifiers, at);
        QWidget *widget = window == m_form1->windowHandle() ? static_cast<QWidget *>(m_form1) : m_form2;
        for (int step = pick(1, 4); step > 0; --step)
            QTest::mouseMove(window, randomPoint(widget));
        QTest::mouseRelease(window, button, modifiers, randomPoint(widget));
        break;
    }
    default: {
        // The point may lie beyond the window, where no widget is found; the event is then skipped
        // but the checks still run.
        QWidget *target = QApplication::widgetAt(window->mapToGlobal(at));
        if (!target)
            break;
        const QPoint local = target->mapFromGlobal(window->mapToGlobal(at));
        // An angle of 120 is one notch of an ordinary wheel; the sign picks the direction.
        QWheelEvent wheel(local, window->mapToGlobal(at), {}, {0, pick(0, 1) ? 120 : -120}, {}, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    }
}

void TestStorm::sendRandomEvent()
{
    static const Qt::Key keys[]{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                                Qt::Key_End, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Space,
                                Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Escape, Qt::Key_F2};
    QWindow *focus = QGuiApplication::focusWindow();
    // The limits below are cumulative percentages: 45 mouse, 25 single keys, 15 typing, 7 pasting,
    // 3 reset, 3 help item and 2 closing the help window.
    const int kind = pick(0, 99);
    // Cleared on each event, so the stricter checks after a reset apply to that one event and not
    // to later ones that may change the fields again.
    m_justReset = false;
    if (kind < 45) {
        // One mouse event in five goes to the help window, and just while it is shown.
        const bool help = m_helpShown && pick(0, 4) == 0;
        QWidget *window = help ? static_cast<QWidget *>(m_form2) : m_form1;
        mouseAction(window->windowHandle(), randomPoint(window));
    } else if (kind < 70) {
        if (focus)
            QTest::keyClick(focus, keys[pick(0, int(std::size(keys)) - 1)]);
    } else if (kind < 85) {
        if (QApplication::focusWidget())
            Type(QApplication::focusWidget(), randomText(5));
    } else if (kind < 92) {
        // Up to eight characters, more than the three that the number fields may hold.
        QApplication::clipboard()->setText(randomText(8));
        if (QApplication::focusWidget())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    } else if (kind < 95) {
        m_form1->findChild<QPushButton *>("Button1")->click();
        m_justReset = true;
    } else if (kind < 98) {
        // Triggering the item after the help window was closed directly opens it again, with the
        // tick still set: shown goes from false to true and marked stays true.
        m_form1->findChild<QAction *>("Npovda2")->trigger();
        m_helpShown = !m_helpShown;
        m_helpMarked = m_helpShown;
    } else {
        // m_helpMarked is left alone on purpose, see its declaration. Closing a window that is
        // already hidden changes nothing in the model.
        m_form2->close();
        m_helpShown = false;
    }
}

void TestStorm::checkInvariants(int event)
{
    const QString where = QString("after event %1").arg(event);
    const auto *total = m_form1->findChild<QLabel *>("RollTotal");
    const std::string text = total->text().toStdString();
    const auto value = dice::ParseInteger(text);
    // Comparing the number written out again with the text rejects forms such as "007" or "+5",
    // which may parse but are not how a total is shown.
    QVERIFY2(text == "Hod" || (value && std::to_string(*value) == text), qPrintable(where + ": " + total->text()));
    QVERIFY2(total->x() == 218 || total->x() == 224, qPrintable(where));
    QCOMPARE(total->geometry().topLeft().y(), 360);

    const auto *table = m_form1->findChild<StringGrid *>("RollTable");
    // No input may edit the table, so every cell is compared with its computed text.
    for (int row = 0; row < dice::RowCount; ++row)
        for (int col = 0; col < dice::ColumnCount; ++col)
            QVERIFY2(table->cell(col, row).toStdString() == dice::CellText(col, row), qPrintable(where));

    for (const char *name : {"Modif", "SpinEdit1"})
        QVERIFY2(m_form1->findChild<SpinEdit *>(name)->text().size() <= 3, qPrintable(where));

    QVERIFY2(m_form2->isVisible() == m_helpShown, qPrintable(where));
    QVERIFY2(m_form1->findChild<QAction *>("Npovda2")->isChecked() == m_helpMarked, qPrintable(where));
    QVERIFY2(m_form1->isVisible(), qPrintable(where));
    // The custom die size is absent here because a reset keeps it.
    if (m_justReset) {
        QVERIFY2(total->text() == "Hod", qPrintable(where));
        QVERIFY2(!m_form1->findChild<QCheckBox *>("cbAdd")->isChecked(), qPrintable(where));
        QVERIFY2(m_form1->findChild<SpinEdit *>("Modif")->text() == "0", qPrintable(where));
    }
}

void TestStorm::storm()
{
    for (int event = 0; event < EventCount; ++event) {
        sendRandomEvent();
        checkInvariants(event);
        // A failed QVERIFY returns from checkInvariants alone. Without this test the loop would
        // run on and report the same fault for thousands of events.
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(TestStorm)
#include "tst_storm.moc"
