#include "Browser.h"
#include "Firefox.h"
#include "Orca.h"
#include "XSession.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include <xkbcommon/xkbcommon-keysyms.h>

// The page as a blind player meets it: the real Orca screen reader with a
// browser on a display (Xvfb and openbox), the page driven from the keyboard
// alone, and what Orca speaks read from its log.
class TestWebOrca : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void orcaPlaysThePage_data();
    void orcaPlaysThePage();

private:
    QProcess m_server;
    QString m_url;
};

void TestWebOrca::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("MIRBEL_WEB_SITE"))
        QSKIP("MIRBEL_WEB_SITE names no browser build; scripts/web runs this test");
    m_server.start("python3", {SERVE_SCRIPT, qEnvironmentVariable("MIRBEL_WEB_SITE")});
    QVERIFY(m_server.waitForReadyRead(10000));
    m_url = QString("http://127.0.0.1:%1/").arg(m_server.readLine().trimmed().toInt());
}

void TestWebOrca::cleanupTestCase()
{
    m_server.kill();
    m_server.waitForFinished();
}

void TestWebOrca::orcaPlaysThePage_data()
{
    QTest::addColumn<bool>("firefox");
    QTest::newRow("Chromium") << false;
    QTest::newRow("Firefox") << true;
}

void TestWebOrca::orcaPlaysThePage()
{
    QFETCH(bool, firefox);
    XSession session;
    QVERIFY2(session.start({1280, 1024}), "Xvfb with openbox did not start");
    Orca orca(session);
    const QString orcaFailure = orca.start();
    QVERIFY2(orcaFailure.isEmpty(), qPrintable(orcaFailure));

    std::unique_ptr<BrowserPage> page;
    if (firefox)
        page = std::make_unique<Firefox>(QSize(1280, 1000), "cs", session.environment());
    else
        page = std::make_unique<Browser>(QSize(1280, 1000), "cs", session.environment());
    QVERIFY2(page->failure().isEmpty(), qPrintable(page->failure()));
    // The address typed as a player types it: the browser then gives the
    // page the keyboard.
    const QString browser =
        session.run("xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(page->processId())})
            .section('\n', 0, 0);
    session.run("xdotool", {"windowactivate", "--sync", browser});
    session.run("xdotool", {"key", "ctrl+l", "type", "--delay", "20", m_url});
    session.run("xdotool", {"key", "Return"});
    QVERIFY(page->waitFor("document.querySelectorAll('#tables [role=gridcell]').length > 0", 30000));
    orca.follow(page->processId());
    orca.settle(3000);

    // As on the desktop: the table has the focus on 1k4; across to 1k6 and
    // down to 2k6.
    const int right = orca.press("Right");
    const int down = orca.press("Down");
    // Orca's left click on the object it has the focus on, twice.
    const QString leftClick = session.keyWithoutModifiers(XKB_KEY_KP_Divide);
    QVERIFY2(!leftClick.isEmpty(), "the keymap has no KP_Divide");
    const int firstClick = orca.press(leftClick, 4000);
    const int secondClick = orca.press(leftClick, 4000);
    const QString announced = page->evaluate("document.querySelector('#announcements').textContent").toString();
    const int toModifier = orca.press("Tab");
    const int up = orca.press("Up");
    const int toReset = orca.press("Tab");
    const int reset = orca.press("space", 2000);
    const int helpMenu = orca.press({"keydown", "alt", "sleep", "0.3", "key", "n", "keyup", "alt"});
    const int help = orca.press("Return", 2500);
    // The help text line by line, then all of it from its start (Orca's
    // say-all).
    orca.press("Down");
    orca.press("Down");
    const int fourthLine = orca.press("Down");
    orca.press("ctrl+Home");
    const QString sayAll = session.keyWithoutModifiers(XKB_KEY_KP_Add);
    QVERIFY2(!sayAll.isEmpty(), "the keymap has no KP_Add");
    const int readAll = orca.press(sayAll, 5000);
    QVERIFY(orca.stop());
    QFile kept(QString("orca-transcript-%1.txt").arg(QTest::currentDataTag()));
    if (kept.open(QIODevice::WriteOnly | QIODevice::Truncate))
        kept.write(orca.transcript().toUtf8());
    QFile::remove(QString("orca-log-%1.txt").arg(QTest::currentDataTag()));
    QFile::copy(session.environment().value("HOME") + "/orca.log", QString("orca-log-%1.txt").arg(QTest::currentDataTag()));

    // The table has the focus on 1k4 from the start; moving across columns
    // tells the column's header and the cell, moving down the cell.
    const auto words = &Orca::words;
    QVERIFY(orca.heard(right, {words("k6"), words("column header"), words("1k6")}));
    QVERIFY(orca.heard(down, {words("2k6")}));
    const QRegularExpression total(words("[2-9]|1[0-2]"));
    QVERIFY(orca.heard(firstClick, {total.pattern()}));
    QVERIFY(orca.heard(secondClick, {total.pattern()}));
    QVERIFY(orca.heard(secondClick, {words(announced)}));
    QVERIFY(orca.heard(toModifier, {words("Modifikátor"), words("spin button"), words("0")}));
    QVERIFY(orca.heard(up, {"^1$"}));
    QVERIFY(orca.heard(toReset, {words("Reset"), words("button")}));
    QVERIFY(orca.heard(reset, {words("Hod")}));
    QVERIFY(orca.heard(helpMenu, {words("Nápověda")}));
    QVERIFY(orca.heard(help, {words("Text nápovědy")}));
    QVERIFY(orca.heard(fourthLine, {words("Účelem programu je umožnit rychle házet kostkami")}));
    QVERIFY(!orca.saidAfter(fourthLine).contains("Hlavní"));
    QVERIFY(orca.heard(readAll, {words("Nápověda k Mirbel"), words("Účelem programu je umožnit rychle házet kostkami")}));
    QVERIFY2(page->pageErrors().isEmpty(), qPrintable(page->pageErrors().join('\n')));
}

QTEST_GUILESS_MAIN(TestWebOrca)
#include "tst_weborca.moc"
