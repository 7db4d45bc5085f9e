#include "Orca.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include <xkbcommon/xkbcommon-keysyms.h>

// Mirbel as a blind user meets it: the real Orca screen reader under Xvfb and
// openbox, the program driven from the keyboard alone, and what Orca speaks
// read from its log.
class TestOrca : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyControlAndEveryTotalIsSpoken();

private:
    QString home() const { return m_session.environment().value("HOME"); }
    void startAnotherOrca();

    XSession m_session;
    Orca m_orca{m_session};
    QProcess m_anotherOrca;
    std::unique_ptr<QProcess> m_mirbel;
};

void TestOrca::initTestCase()
{
    QVERIFY2(m_session.start({1280, 1024}), "Xvfb with openbox did not start");
}

void TestOrca::cleanupTestCase()
{
    for (QProcess *process : {m_mirbel.get(), &m_anotherOrca}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

// A process of this user that Orca takes for another screen reader, as the
// developer's own or another suite's would be.
void TestOrca::startAnotherOrca()
{
    const QString standIn = home() + "/another/orca";
    QVERIFY(QDir().mkpath(home() + "/another"));
    QVERIFY(QFile::copy("/bin/sleep", standIn));
    m_anotherOrca.start(standIn, {"600"});
    QVERIFY(m_anotherOrca.waitForStarted());
}

void TestOrca::everyControlAndEveryTotalIsSpoken()
{
    startAnotherOrca();
    const QString orcaFailure = m_orca.start();
    QVERIFY2(orcaFailure.isEmpty(), qPrintable(orcaFailure));

    // Accessibility comes on because a screen reader runs, as on a desktop.
    m_mirbel = m_session.launch(MIRBEL_EXECUTABLE);
    const QString main = m_session.windowNamed("Mirbel");
    QVERIFY(!main.isEmpty());
    m_session.run("xdotool", {"windowactivate", "--sync", main});
    m_orca.follow(m_mirbel->processId());
    m_orca.settle(3000);

    const int toModifier = m_orca.press("Tab");
    const int up = m_orca.press("Up");
    const int toReset = m_orca.press("Tab");
    const int toAddBox = m_orca.press("Tab");
    const int toSides = m_orca.press("Tab");
    const int down = m_orca.press("Down");
    const int toTable = m_orca.press("Tab"); // on 1k4
    const int right = m_orca.press("Right");
    const int toRow2 = m_orca.press("Down");
    // Orca's left click on the object it has the focus on, twice; a click
    // takes Orca a few seconds under Xvfb.
    const QString leftClick = m_session.keyWithoutModifiers(XKB_KEY_KP_Divide);
    QVERIFY2(!leftClick.isEmpty(), "the keymap has no KP_Divide");
    const int firstClick = m_orca.press(leftClick, 6000);
    const int secondClick = m_orca.press(leftClick, 6000);
    // Orca+KP_Enter twice reads the status bar.
    const int statusBar =
        m_orca.press({"keydown", "Insert", "key", "--delay", "150", "KP_Enter", "KP_Enter", "keyup", "Insert"});
    m_orca.press("shift+Tab"); // the custom die's sides
    m_orca.press("shift+Tab"); // the add box
    const int backToReset = m_orca.press("shift+Tab");
    const int reset = m_orca.press("space", 2000);
    // Alt held a moment before N, as a person presses it: Qt's accessibility
    // bridge holds each key until the screen reader has seen it (up to
    // 100 ms), and an Alt that arrives after the N closes the menu it opened.
    const int helpMenu = m_orca.press({"keydown", "alt", "sleep", "0.3", "key", "n", "keyup", "alt"});
    const int help = m_orca.press("Return", 2500);
    QVERIFY2(m_orca.stop(), qPrintable("Orca's log holds no speech. " + m_orca.output()));
    // Kept beside the test's other pictures of a run.
    QFile kept("orca-transcript.txt");
    if (kept.open(QIODevice::WriteOnly | QIODevice::Truncate))
        kept.write(m_orca.transcript().toUtf8());
    // Each fact a pattern that must be found in what was said after the
    // press, in whatever order and words around it each Orca has.
    const auto words = &Orca::words;

    // The current cell with its row.
    QVERIFY(m_orca.heard(-1, {words("1k4 1k6 1k8")}));
    // Number fields are spin buttons that speak every new value.
    QVERIFY(m_orca.heard(toModifier, {words("Modifikátor"), words("spin button"), words("0")}));
    QVERIFY(m_orca.heard(up, {"^1$"}));
    QVERIFY(m_orca.heard(toReset, {words("Reset"), words("button")}));
    QVERIFY(m_orca.heard(toAddBox, {words("Sčítat s předchozím výsledkem"), words("check box"), words("not checked")}));
    QVERIFY(m_orca.heard(toSides, {words("Počet stěn vlastní kostky"), words("spin button"), words("12")}));
    QVERIFY(m_orca.heard(down, {"^10$"}));
    // Coming back, the table names the cell it has the focus on; moving
    // across columns tells the column's header and the cell, not the row.
    QVERIFY(m_orca.heard(toTable, {words("1k4")}));
    QVERIFY(m_orca.heard(right, {words("k6"), words("column header"), words("1k6")}));
    QVERIFY(!m_orca.saidAfter(right).contains("1k8"));
    QVERIFY(m_orca.heard(toRow2, {words("2k4 2k6 2k8")}));
    QVERIFY(!m_orca.saidAfter(toRow2).contains("selected"));
    // Each click rolls 2k6 with the modifier 1, and the total is spoken; the
    // focus stays on 2k6, so the second click rolls it again, and nothing
    // of the table (a header) is said in its place.
    const QRegularExpression total(words("[3-9]|1[0-3]"));
    QVERIFY(m_orca.heard(firstClick, {total.pattern()}));
    QVERIFY(m_orca.heard(secondClick, {total.pattern()}));
    QVERIFY(!m_orca.saidAfter(firstClick).contains("header") && !m_orca.saidAfter(secondClick).contains("header"));
    // The status bar holds the last total, not an earlier one.
    const QString lastTotal = total.match(m_orca.saidAfter(secondClick)).captured().trimmed();
    QVERIFY(m_orca.heard(statusBar, {words(lastTotal), words("status ?bar")}));
    QVERIFY(m_orca.heard(backToReset, {words("Reset"), words("button")}));
    QVERIFY(m_orca.heard(reset, {words("Hod")}));
    // The help window and its text.
    QVERIFY(m_orca.heard(helpMenu, {words("Nápověda")}));
    QVERIFY(m_orca.heard(help, {words("Text nápovědy"), words("read only text"), words("Nápověda k Mirbel")}));

    m_session.run("wmctrl", {"-c", "Mirbel"});
    QVERIFY(m_mirbel->waitForFinished(5000));
    QCOMPARE(m_mirbel->exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestOrca)
#include "tst_orca.moc"
