#include "Browser.h"
#include "Firefox.h"
#include "Orca.h"
#include "XSession.h"

#include <QFile>
#include <QProcess>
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
    // Qt gives the page's focus to its canvas or its typing input; Orca then
    // reads Chromium's page in focus mode, Firefox's in browse mode.
    QTest::addColumn<bool>("focusMode");
    QTest::newRow("Chromium") << false << true;
    QTest::newRow("Firefox") << true << false;
}

void TestWebOrca::orcaPlaysThePage()
{
    QFETCH(bool, firefox);
    QFETCH(bool, focusMode);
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

    // Orca+A, to Orca's browse mode; there, Orca's key for the next table,
    // a line down to the column headers, one more to the first row, and
    // across it to 1k6.
    if (focusMode)
        orca.press({"keydown", "Insert", "key", "--delay", "150", "a", "keyup", "Insert"});
    const int toTable = orca.press("t");
    const int toHeaders = orca.press("Down");
    const int toFirstRow = orca.press("Down");
    const int to1k4 = orca.press("Right");
    const int to1k6 = orca.press("Right");
    // Orca's left click on the object it has reached.
    const QString leftClick = session.keyWithoutModifiers(XKB_KEY_KP_Divide);
    QVERIFY2(!leftClick.isEmpty(), "the keymap has no KP_Divide");
    const int click = orca.press(leftClick, 4000);
    const QString announced = page->evaluate("document.querySelector('#announcements').textContent").toString();
    QVERIFY(orca.stop());
    QFile kept(QString("orca-transcript-%1.txt").arg(QTest::currentDataTag()));
    if (kept.open(QIODevice::WriteOnly | QIODevice::Truncate))
        kept.write(orca.transcript().toUtf8());

    const auto words = &Orca::words;
    QVERIFY(orca.heard(toTable, {words("table with 11 rows 8 columns")}));
    QVERIFY(orca.heard(toHeaders, {words("k4 column header")}));
    // Orca 43 reads the whole row, Orca 48 its header alone.
    QVERIFY(orca.heard(toFirstRow, {"^1(?!\\S)"}));
    QVERIFY(orca.heard(to1k4, {"^1k4$"}));
    QVERIFY(orca.heard(to1k6, {"^1k6$"}));
    // The roll of 1k6, shown and spoken.
    bool isNumber = false;
    const int total = announced.toInt(&isNumber);
    QVERIFY2(isNumber && total >= 1 && total <= 6, qPrintable("the page announced: " + announced));
    QVERIFY(orca.heard(click, {words(announced)}));
    QVERIFY2(page->pageErrors().isEmpty(), qPrintable(page->pageErrors().join('\n')));
}

QTEST_GUILESS_MAIN(TestWebOrca)
#include "tst_weborca.moc"
