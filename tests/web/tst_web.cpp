#include "Browser.h"
#include "Firefox.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Each of the program's windows in the page: its frame and its client area.
const char WindowsScript[] = R"(
    [...document.querySelector('#qt-shadow-container').shadowRoot.querySelectorAll('.qt-window')]
        .filter(w => getComputedStyle(w).display !== 'none')
        .map(w => { const f = w.getBoundingClientRect(), c = (w.querySelector('canvas') ?? w).getBoundingClientRect();
                    return { title: w.querySelector('.window-name')?.textContent ?? '',
                             frame: [f.x, f.y, f.width, f.height], client: [c.x, c.y, c.width, c.height] }; }))";

// The site is kept for offline starts once its worker runs the page.
const char KeptForOfflineScript[] = "navigator.serviceWorker.controller !== null";
const char AnnouncedScript[] = "document.querySelector('#announcements')?.textContent ?? ''";
const char ClearAnnouncementsScript[] = "document.querySelectorAll('#announcements [aria-live]').forEach(r => r.replaceChildren())";
// The element with the page's focus, in Qt's shadow tree too, as a screen
// reader is told of it: tag, role, name and value or text.
const char FocusedScript[] = R"((() => {
  let e = document.activeElement;
  while (e?.shadowRoot?.activeElement)
    e = e.shadowRoot.activeElement;
  if (!e || e === document.body)
    return '';
  const text = e.getAttribute('aria-valuetext') ?? (e.tagName === 'TEXTAREA' ? '' : e.textContent);
  return [e.tagName.toLowerCase(), e.getAttribute('role') ?? '', e.getAttribute('aria-label') ?? e.title, text].join('|');
})())";

struct PageWindow {
    QRectF frame;
    QRectF client;
};

QRectF Rect(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return {a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()};
}

} // namespace

// The browser build as a player gets it: the page in headless Chromium,
// driven by real mouse and key events on Qt's canvas, read back from the
// page's live region, its accessibility tree and its pixels.
class TestWeb : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyStartAnnounces_data();
    void everyStartAnnounces();
    void bothWindowsCentredInThePage();
    void everyTotalIsShownAndAnnounced();
    void aScreenReaderRollsFromTheGrid();
    void everyFieldHasItsName();
    void typingInTheFields_data();
    void typingInTheFields();
    void announcementsOutliveAnErrorInQtsPlatform();
    void resetSaysHodAgain();
    void resetUnticksTheCheckBoxForScreenReaders();
    void mainWindowIsNeverMaximized();
    void helpTextTakesNoTyping();
    void windowsStayOnThePage();
    void auditFindsNoViolation_data();
    void auditFindsNoViolation();
    void helpWindowFromTheKeyboard();
    void pageFocusFollowsQt();
    void qtFocusFollowsThePage();
    void keysWhereNothingHasTheFocus();
    void quitEndsAndOffersToStartAgain();
    void failedLoadSaysWhy_data();
    void failedLoadSaysWhy();
    void touchScreensShowEveryWindowWhole_data();
    void touchScreensShowEveryWindowWhole();
    void startsAndPlaysWithoutTheNetwork();
    void nextStartRunsANewBuildWhole();

private:
    bool load(const QStringList &serverOptions = {});
    bool serve(const QString &site, const QStringList &serverOptions = {});
    void stopServing();
    bool rollIsHeard();
    QRectF shownPart();
    QPointF onScreen(QPointF inPage);
    std::optional<PageWindow> window(const QString &title);
    QPointF cellCentre(int col, int row);
    QPointF clientPoint(QPointF inClient);
    QString announced() { return m_page->evaluate(AnnouncedScript).toString(); }
    QString focused() { return m_page->evaluate(FocusedScript).toString(); }
    bool activateMain();
    void typeKey(const QString &key, const QString &code, int windowsKeyCode, int modifiers = 0);
    void chooseFromMenu(const QString &menuKey, int menuCode, const QString &itemKey, int itemCode);

    static constexpr QSize Viewport{1280, 900};
    QProcess m_server;
    // The page's origin, kept when the server is started again.
    int m_port = 0;
    std::unique_ptr<Browser> m_browser;
    // The page the test drives: Chromium's, but where a test says otherwise.
    BrowserPage *m_page = nullptr;
};

void TestWeb::init()
{
    if (qEnvironmentVariableIsEmpty("MIRBEL_WEB_SITE"))
        QSKIP("MIRBEL_WEB_SITE names no browser build; scripts/web runs this test");
    m_browser = std::make_unique<Browser>(Viewport, "cs");
    m_page = m_browser.get();
    QVERIFY2(m_browser->failure().isEmpty(), qPrintable(m_browser->failure()));
}

void TestWeb::cleanup()
{
    m_page = nullptr;
    m_browser.reset();
    stopServing();
    m_port = 0;
}

bool TestWeb::serve(const QString &site, const QStringList &serverOptions)
{
    const QStringList port = m_port ? QStringList{"--port", QString::number(m_port)} : QStringList{};
    m_server.start("python3", QStringList{SERVE_SCRIPT, site} + port + serverOptions);
    if (!m_server.waitForReadyRead(10000))
        return false;
    m_port = m_server.readLine().trimmed().toInt();
    return m_port != 0;
}

void TestWeb::stopServing()
{
    m_server.kill();
    m_server.waitForFinished();
}

bool TestWeb::load(const QStringList &serverOptions)
{
    if (!serve(qEnvironmentVariable("MIRBEL_WEB_SITE"), serverOptions))
        return false;
    m_page->open(QString("http://127.0.0.1:%1/").arg(m_port));
    return true;
}

// A roll of 3k4 by a click, once the program runs.
bool TestWeb::rollIsHeard()
{
    if (!m_page->waitFor("document.querySelector('#texts') !== null", 30000))
        return false;
    m_page->click(cellCentre(3, 4));
    return m_page->waitFor(QString("(%1) !== ''").arg(AnnouncedScript), 5000);
}

// What of the page the screen shows, in the page's coordinates.
QRectF TestWeb::shownPart()
{
    return Rect(m_browser->evaluate("[visualViewport.offsetLeft, visualViewport.offsetTop, "
                                    "visualViewport.width, visualViewport.height]"));
}

// Where a point of the page is in what the screen shows, as input events
// and screenshots take it: in the page's pixels from the shown part's corner.
QPointF TestWeb::onScreen(QPointF inPage)
{
    return inPage - shownPart().topLeft();
}

std::optional<PageWindow> TestWeb::window(const QString &title)
{
    for (const QJsonValue &shown : m_page->evaluate(WindowsScript).toArray())
        if (shown["title"].toString() == title)
            return PageWindow{Rect(shown["frame"]), Rect(shown["client"])};
    return std::nullopt;
}

// As in the desktop's end-to-end test: the table's cells below the menu bar.
QPointF TestWeb::cellCentre(int col, int row)
{
    return clientPoint(QPointF(10 + col * 46 + 22, 10 + row * 31 + 15));
}

// A point of the main window's client area below its menu bar, as the
// Parts give the controls' places.
QPointF TestWeb::clientPoint(QPointF inClient)
{
    const QRectF client = window("Mirbel")->client;
    return client.topLeft() + QPointF(0, client.height() - 454) + inClient;
}

// A click on the main window's title bar activates it once Qt takes input;
// a click before that is lost.
bool TestWeb::activateMain()
{
    const QString mainActive = "[...document.querySelector('#qt-shadow-container').shadowRoot"
                               ".querySelectorAll('.qt-window')].some(w => w.querySelector('.window-name')"
                               "?.textContent === 'Mirbel' && !w.classList.contains('inactive'))";
    for (int attempt = 0; attempt < 10 && !m_browser->evaluate(mainActive).toBool(); ++attempt) {
        m_browser->click(window("Mirbel")->frame.topLeft() + QPointF(60, 10));
        m_browser->waitFor(mainActive, 1000);
    }
    return m_browser->evaluate(mainActive).toBool();
}

// Qt takes a key as an event it handles on a later turn of the page's event
// loop; the next key waits for that turn.
void TestWeb::typeKey(const QString &key, const QString &code, int windowsKeyCode, int modifiers)
{
    m_browser->key(key, code, windowsKeyCode, modifiers);
    m_browser->evaluate("new Promise(done => requestAnimationFrame(() => setTimeout(done, 0)))");
}

// Alt and the menu's letter on the main window, then the item's letter once
// the menu is open.
void TestWeb::chooseFromMenu(const QString &menuKey, int menuCode, const QString &itemKey, int itemCode)
{
    const QString shown = QString("%1.length").arg(WindowsScript);
    const int before = m_browser->evaluate(shown).toInt();
    QVERIFY(activateMain());
    m_browser->key(menuKey, "Key" + menuKey.toUpper(), menuCode, 1);
    QVERIFY(m_browser->waitFor(QString("%1 > %2").arg(shown).arg(before), 10000));
    m_browser->key(itemKey, "Key" + itemKey.toUpper(), itemCode);
}

// Each start in a browser of its own, as a player's first visit is: the
// first roll is heard, and the page's scripts report no error.
void TestWeb::everyStartAnnounces_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("Chromium") << "chromium";
    QTest::newRow("Firefox") << "firefox";
}

void TestWeb::everyStartAnnounces()
{
    QFETCH(QString, engine);
    constexpr int Starts = 30;
    for (int start = 0; start < Starts; ++start) {
        cleanup();
        std::unique_ptr<BrowserPage> page;
        if (engine == "firefox")
            page = std::make_unique<Firefox>(Viewport, "cs");
        else
            page = std::make_unique<Browser>(Viewport, "cs");
        m_page = page.get();
        QVERIFY2(page->failure().isEmpty(), qPrintable(page->failure()));
        QVERIFY(load());
        QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
        // Qt's elements for screen readers are made as the program starts.
        QVERIFY(page->waitFor("document.querySelector('#texts') !== null", 10000));
        page->click(cellCentre(3, 4));
        QVERIFY2(page->waitFor(QString("(%1) !== ''").arg(AnnouncedScript), 5000),
                 qPrintable(QString("start %1: the first roll was not heard; the page said: %2")
                                .arg(start + 1).arg(page->pageErrors().join("; "))));
        QVERIFY2(page->pageErrors().isEmpty(),
                 qPrintable(QString("start %1: %2").arg(start + 1).arg(page->pageErrors().join("; "))));
    }
}

void TestWeb::bothWindowsCentredInThePage()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    const QPointF pageCentre(m_browser->evaluate("innerWidth").toDouble() / 2,
                             m_browser->evaluate("innerHeight").toDouble() / 2);
    const QRectF main = window("Mirbel")->frame;
    QVERIFY2(qAbs(main.center().x() - pageCentre.x()) <= 1 && qAbs(main.center().y() - pageCentre.y()) <= 1,
             qPrintable(QString("main window's frame at %1,%2 %3x%4").arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())));
    chooseFromMenu("n", 78, "n", 78);
    QTRY_VERIFY_WITH_TIMEOUT(window("Nápověda").has_value(), 10000);
    const QRectF help = window("Nápověda")->frame;
    QVERIFY2(qAbs(help.center().x() - pageCentre.x()) <= 1 && qAbs(help.center().y() - pageCentre.y()) <= 1,
             qPrintable(QString("help window's frame at %1,%2 %3x%4").arg(help.x()).arg(help.y()).arg(help.width()).arg(help.height())));
}

// Three rolls of 4k8, each with the mouse on the canvas: each total is
// heard, a repeated one too, and each one the result box shows.
void TestWeb::everyTotalIsShownAndAnnounced()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QTRY_COMPARE(announced(), QString());
    // Each total must be new text in a live region that held none: written
    // over the last, an equal one would change no text, and Chromium would
    // tell a screen reader nothing.
    m_browser->evaluate("window.totals = []; window.totalsWrittenOver = 0; new MutationObserver(records => "
                        "records.forEach(r => r.addedNodes.forEach(n => { totals.push(n.textContent); "
                        "totalsWrittenOver += r.removedNodes.length > 0; })))"
                        ".observe(document.querySelector('#announcements'), {childList: true, subtree: true})");
    for (int roll = 0; roll < 3; ++roll) {
        const QImage before = m_browser->screenshot();
        m_browser->click(cellCentre(3, 4));
        QTRY_COMPARE_WITH_TIMEOUT(m_browser->evaluate("totals.length").toInt(), roll + 1, 5000);
        const QString heard = m_browser->evaluate(QString("totals[%1]").arg(roll)).toString();
        bool isNumber = false;
        const int total = heard.toInt(&isNumber);
        QVERIFY2(isNumber && total >= 4 && total <= 32, qPrintable("heard: " + heard));
        QCOMPARE(announced(), heard);
        bool inTree = false;
        for (const auto &[role, name] : m_browser->accessibilityTree())
            inTree = inTree || name == QString::number(total);
        QVERIFY2(inTree, "the total is not in the page's accessibility tree");
        QVERIFY2(m_browser->screenshot() != before, "the page looks as it did before the roll");
    }
    QCOMPARE(m_browser->evaluate("totalsWrittenOver").toInt(), 0);
}

// The table as a grid with its headers, its cells' elements where the cells
// are drawn, and a cell activated as a screen reader activates it (a click
// on its element, or a click where it lies) rolls.
void TestWeb::aScreenReaderRollsFromTheGrid()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QVERIFY(m_browser->waitFor("document.querySelector('#tables [role=grid]') !== null"));
    QCOMPARE(m_browser->evaluate("document.querySelector('#tables [role=grid]').getAttribute('aria-label')").toString(),
             QString("Tabulka hodů"));
    QStringList roles;
    for (const auto &[role, name] : m_browser->accessibilityTree())
        if (role == "columnheader" || role == "rowheader" || role == "gridcell" || role == "grid")
            roles << role + " " + name;
    QVERIFY2(roles.contains("grid Tabulka hodů") && roles.contains("columnheader k8") && roles.contains("rowheader 4")
                 && roles.contains("gridcell 4k8"),
             qPrintable(roles.join(", ").left(600)));
    m_browser->evaluate("[...document.querySelectorAll('#tables [role=gridcell]')]"
                        ".find(cell => cell.textContent === '4k8').click()");
    QTRY_VERIFY_WITH_TIMEOUT(!announced().isEmpty(), 5000);
    const int total = announced().toInt();
    QVERIFY2(total >= 4 && total <= 32, qPrintable("heard: " + announced()));

    // Each cell's element lies where the cell is drawn, as a screen reader
    // finds it to click it there.
    const QJsonArray cells = m_browser->evaluate(
        "[...document.querySelectorAll('#tables [role=gridcell][data-row]')].map(c => { const r = c.getBoundingClientRect(); "
        "return [Number(c.dataset.row), Number(c.dataset.column), r.x + r.width / 2, r.y + r.height / 2, c.textContent]; })")
                                 .toArray();
    QCOMPARE(cells.size(), 70);
    for (const QJsonValue &cell : cells) {
        const QPointF drawn = cellCentre(cell[1].toInt() + 1, cell[0].toInt() + 1);
        const QPointF placed(cell[2].toDouble(), cell[3].toDouble());
        QVERIFY2((placed - drawn).manhattanLength() <= 3,
                 qPrintable(QString("%1 lies at %2,%3, drawn at %4,%5").arg(cell[4].toString()).arg(placed.x())
                                .arg(placed.y()).arg(drawn.x()).arg(drawn.y())));
    }
    // Each column's header lies above it and names the die its cells roll.
    const QJsonArray headers = m_browser->evaluate(
        "[...document.querySelectorAll('#tables [role=columnheader]')].map(h => { const r = h.getBoundingClientRect(); "
        "return [r.x + r.width / 2, h.textContent]; })").toArray();
    QCOMPARE(headers.size(), 7);
    for (const QJsonValue &header : headers) {
        int below = 0;
        for (const QJsonValue &cell : cells) {
            if (qAbs(cell[2].toDouble() - header[0].toDouble()) > 3)
                continue;
            ++below;
            QVERIFY2(cell[4].toString() == QString::number(cell[0].toInt() + 1) + header[1].toString(),
                     qPrintable(QString("%1 below the header %2").arg(cell[4].toString(), header[1].toString())));
        }
        QCOMPARE(below, 10);
    }
    // A click where the element lies reaches the drawn cell through it.
    m_browser->evaluate(QString(ClearAnnouncementsScript) + "; window.elementClicks = 0; "
                        "document.querySelector('#tables').addEventListener('click', () => ++elementClicks, true)");
    m_browser->click({cells[0][2].toDouble(), cells[0][3].toDouble()});
    QTRY_VERIFY_WITH_TIMEOUT(!announced().isEmpty(), 5000);
    QCOMPARE(m_browser->evaluate("elementClicks").toInt(), 0);
}

void TestWeb::everyFieldHasItsName()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QStringList named;
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
            named.clear();
            for (const auto &[role, name] : m_browser->accessibilityTree())
                if (role == "spinbutton" || role == "checkbox")
                    named << role + " " + name;
            return named.contains("spinbutton Modifikátor") && named.contains("spinbutton Počet stěn vlastní kostky")
                && !named.filter(QRegularExpression("^checkbox Sčítat")).isEmpty();
        }(),
        qPrintable(named.join(", ")), 10000);
}

void TestWeb::typingInTheFields_data()
{
    QTest::addColumn<QString>("typed");
    // No text: the field keeps the one it had.
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "42" << "42";
    QTest::newRow("signs") << "-+1" << "-+1";
    QTest::newRow("decimal separator") << "1#5" << "1#5";
    QTest::newRow("the other decimal separator is refused") << "1~5" << "15";
    QTest::newRow("letters are refused") << "1a2" << "12";
    QTest::newRow("a letter with a diacritic is refused") << "xyž" << QString();
    QTest::newRow("blank is refused") << " 7" << "7";
    QTest::newRow("other symbols are refused") << "$%x9" << "9";
    QTest::newRow("at most three characters") << "12345" << "123";
}

void TestWeb::typingInTheFields()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    const QString separator = m_browser->evaluate("(1.5).toLocaleString(navigator.language)[1]").toString();
    const QString other = separator == "." ? "," : ".";
    typed.replace('#', separator).replace('~', other);
    text.replace('#', separator);
    const struct {
        QString name;
        QPointF at;
        QString initialText;
    } fields[] = {{"Modifikátor", {16 + 20, 392 + 23}, "0"}, {"Počet stěn vlastní kostky", {328 + 15, 8 + 16}, "12"}};
    for (const auto &field : fields) {
        const QString element = QString("document.querySelector('#qt-shadow-container').shadowRoot"
                                        ".querySelector('input[aria-label=\"%1\"]')").arg(field.name);
        // What a screen reader reads of the field.
        const QString read = QString("(%1.getAttribute('aria-valuetext') ?? %1.value)").arg(element);
        QVERIFY(m_browser->waitFor(element + " !== null", 10000));
        QVERIFY(activateMain());
        m_browser->click(clientPoint(field.at));
        // Qt's text input takes the field's text once the field has the focus.
        QVERIFY(m_browser->waitFor(
            QString("document.querySelector('main > input[type=text]')?.value === '%1'").arg(field.initialText), 5000));
        typeKey("a", "KeyA", 65, 2);
        for (QChar c : typed)
            typeKey(c, c.isLetter() ? QString("Key") + c.toUpper() : QString(), c.isDigit() ? c.unicode() : 0);
        // The first character typed replaces the field's whole text.
        const QString expected = text.isNull() ? field.initialText : text;
        QVERIFY2(m_browser->waitFor(QString("%1 === '%2'").arg(read, expected), 5000),
                 qPrintable(field.name + " holds " + m_browser->evaluate(read).toString()));
    }
}

void TestWeb::announcementsOutliveAnErrorInQtsPlatform()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QVERIFY(m_browser->waitFor("document.querySelector('#texts') !== null", 10000));
    m_browser->evaluate(R"(
        const setAttribute = Element.prototype.setAttribute;
        Element.prototype.setAttribute = function (name, value) {
            if (name === 'checked') {
                Element.prototype.setAttribute = setAttribute;
                throw new Error('thrown for the test');
            }
            return setAttribute.call(this, name, value);
        };)");
    QVERIFY(activateMain());
    m_browser->click(clientPoint({216 + 8, 400 + 8}));
    QVERIFY(m_browser->waitFor("Element.prototype.setAttribute.toString().includes('[native code]')", 5000));
    m_browser->click(cellCentre(3, 4));
    QTRY_VERIFY_WITH_TIMEOUT(!announced().isEmpty(), 5000);
}

void TestWeb::resetSaysHodAgain()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    m_browser->click(cellCentre(3, 4));
    QTRY_VERIFY_WITH_TIMEOUT(!announced().isEmpty(), 5000);
    m_browser->click(clientPoint({256 + 37, 424 + 12}));
    QTRY_COMPARE_WITH_TIMEOUT(announced(), QString("Hod"), 5000);
}

void TestWeb::resetUnticksTheCheckBoxForScreenReaders()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    const QString box = "[...document.querySelector('#qt-shadow-container').shadowRoot.querySelectorAll("
                        "'input[type=checkbox]')].find(b => b.getAttribute('aria-label')?.startsWith('Sčítat'))";
    QVERIFY(m_browser->waitFor(box + " !== undefined", 10000));
    const QString checked = box + ".matches(':checked')";
    QVERIFY(activateMain());
    m_browser->click(clientPoint({216 + 8, 400 + 8}));
    QVERIFY2(m_browser->waitFor(checked, 5000), "ticked on the screen, unticked for a screen reader");
    m_browser->click(clientPoint({256 + 37, 424 + 12}));
    QTRY_COMPARE_WITH_TIMEOUT(announced(), QString("Hod"), 5000);
    QVERIFY2(m_browser->waitFor("!" + checked, 5000), "unticked on the screen, ticked for a screen reader");
    QVERIFY(m_browser->evaluate(box + ".getAttribute('checked') === null").toBool());
}

// Its border is fixed: a double click on its title bar leaves it as it is.
void TestWeb::mainWindowIsNeverMaximized()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    const QRectF before = window("Mirbel")->frame;
    m_browser->doubleClick(before.topLeft() + QPointF(60, 10));
    QTest::qWait(500);
    QCOMPARE(window("Mirbel")->frame, before);
}

// Typed into through the browser's text input, the help text stays as it is.
void TestWeb::helpTextTakesNoTyping()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    chooseFromMenu("n", 78, "n", 78);
    QTRY_VERIFY_WITH_TIMEOUT(window("Nápověda").has_value(), 10000);
    QCOMPARE(window("Nápověda")->frame.size(), QSizeF(446, 371));
    const QRect text = window("Nápověda")->client.toAlignedRect();
    m_browser->click(text.topLeft() + QPointF(20, 20));
    typeKey("Home", "Home", 36, 2);
    // Whatever the keys change is drawn by then.
    QTest::qWait(300);
    const QImage before = m_browser->screenshot().copy(text);
    // The box a screen reader reads it from, which has the page's focus.
    const QString box = "document.querySelector('#texts textarea').value";
    const QString read = m_browser->evaluate(box).toString();
    QVERIFY(read.startsWith("Nápověda k Mirbel"));
    for (const QString c : {"x", "y", "z"})
        typeKey(c, "Key" + c.toUpper(), c.toUpper().front().unicode());
    QTest::qWait(300);
    QVERIFY2(m_browser->screenshot().copy(text) == before, "the help text took the typed letters");
    QCOMPARE(m_browser->evaluate(box).toString(), read);
}

// As the browser's window changes size: a window the user has not moved
// stays centred in the page, one moved is brought back into it, and where
// the browser shows less than a window, the page scrolls to all of it.
void TestWeb::windowsStayOnThePage()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    chooseFromMenu("n", 78, "n", 78);
    QTRY_VERIFY_WITH_TIMEOUT(window("Nápověda").has_value(), 10000);
    const QSize sizes[] = {{800, 600}, {200, 200}, {320, 480}, {360, 640}, {440, 600}, {600, 400},
                           {1024, 768}, {1366, 768}, {1920, 1080}, {3840, 2160}, {1280, 900}};
    const QString page = "[innerWidth, innerHeight, document.documentElement.scrollWidth, "
                         "document.documentElement.scrollHeight, scrollX, scrollY]";
    // Why the windows are not where they belong, if they are not.
    auto misplaced = [&](QSize size, bool helpMoved) {
        const QJsonArray shown = m_browser->evaluate(page).toArray();
        const QPointF scrolled(shown[4].toDouble(), shown[5].toDouble());
        const QRectF scrollable(0, 0, shown[2].toDouble(), shown[3].toDouble());
        for (const QString &title : {QString("Mirbel"), QString("Nápověda")}) {
            const QRectF frame = window(title)->frame.translated(scrolled);
            const QString where = QString("at %1x%2, %3").arg(size.width()).arg(size.height()).arg(title);
            if (!scrollable.contains(frame))
                return where + " is not all within the page";
            const QPointF off = frame.center() - scrollable.center();
            if (!(title == "Nápověda" && helpMoved) && (qAbs(off.x()) > 1 || qAbs(off.y()) > 1))
                return where + " is not centred";
        }
        return QString();
    };
    QString why;
    for (const QSize size : sizes) {
        m_browser->resizeViewport(size);
        QTRY_VERIFY2_WITH_TIMEOUT((why = misplaced(size, false)).isEmpty(), qPrintable(why), 5000);
    }
    // Moved by its title bar to the page's lower right corner, the help
    // window comes back whole into a smaller page.
    const QRectF help = window("Nápověda")->frame;
    m_browser->drag(help.topLeft() + QPointF(12, 10), QPointF(1280 - 60, 900 - 60));
    QTRY_VERIFY_WITH_TIMEOUT(window("Nápověda")->frame.left() > 1280 - 200, 5000);
    for (const QSize size : {QSize(800, 600), QSize(500, 500)}) {
        m_browser->resizeViewport(size);
        QTRY_VERIFY2_WITH_TIMEOUT((why = misplaced(size, true)).isEmpty(), qPrintable(why), 5000);
    }
}

// axe-core's rules for the page as a screen reader and a keyboard meet it:
// at start, after a roll, and with the help window shown.
void TestWeb::auditFindsNoViolation_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("at start") << "";
    QTest::newRow("after a roll") << "roll";
    QTest::newRow("with the help window") << "help";
}

void TestWeb::auditFindsNoViolation()
{
    QFETCH(QString, step);
    QFile axe(qEnvironmentVariable("MIRBEL_AXE"));
    QVERIFY2(axe.open(QIODevice::ReadOnly), "MIRBEL_AXE names no axe.min.js; scripts/web installs it");
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QVERIFY(m_browser->waitFor("document.querySelector('#texts') !== null", 10000));
    if (step == "roll") {
        m_browser->click(cellCentre(3, 4));
        QTRY_VERIFY_WITH_TIMEOUT(!announced().isEmpty(), 5000);
    } else if (step == "help") {
        chooseFromMenu("n", 78, "n", 78);
        QTRY_VERIFY_WITH_TIMEOUT(window("Nápověda").has_value(), 10000);
    }
    m_browser->evaluate(QString::fromUtf8(axe.readAll()));
    const QJsonValue violations = m_browser->evaluate(R"(
        axe.run(document).then(r => r.violations.map(v => v.id + ' (' + v.impact + '): ' + v.help + ' at '
                                                   + v.nodes.map(n => JSON.stringify(n.target)).join(', '))))");
    QVERIFY2(violations.isArray(), "axe-core did not run");
    QStringList found;
    for (const QJsonValue &violation : violations.toArray())
        found.append(violation.toString());
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
}

// Alt+N, N shows the help window and hides it again; it comes back where it was.
void TestWeb::helpWindowFromTheKeyboard()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    chooseFromMenu("n", 78, "n", 78);
    QTRY_VERIFY_WITH_TIMEOUT(window("Nápověda").has_value(), 10000);
    const QRectF shown = window("Nápověda")->frame;
    const QString helpText = "[...document.querySelectorAll('#texts textarea')].some(t => !t.hidden && t.getAttribute('aria-readonly') === 'true' "
                             "&& t.getAttribute('aria-label') === 'Text nápovědy' && t.value.includes('Účelem programu'))";
    QVERIFY2(m_browser->waitFor(helpText, 5000), "the help text is not there for a screen reader");
    bool inTree = false;
    for (const auto &[role, name] : m_browser->accessibilityTree())
        inTree = inTree || (role == "textbox" && name == "Text nápovědy");
    QVERIFY(inTree);
    chooseFromMenu("n", 78, "n", 78);
    QTRY_VERIFY_WITH_TIMEOUT(!window("Nápověda").has_value(), 10000);
    QVERIFY2(!m_browser->evaluate(helpText).toBool(), "the hidden help window's text is still there");
    chooseFromMenu("n", 78, "n", 78);
    QTRY_VERIFY_WITH_TIMEOUT(window("Nápověda").has_value(), 10000);
    QCOMPARE(window("Nápověda")->frame, shown);
}

// The page's focus on the element that stands for the control with Qt's
// focus, from the start and after each key, as a screen reader follows it.
void TestWeb::pageFocusFollowsQt()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QString("div|gridcell||1k4"), 10000);
    const struct {
        const char *key;
        const char *code;
        int windowsKeyCode;
        int modifiers;
        const char *focused;
    } steps[] = {
        {"ArrowRight", "ArrowRight", 39, 0, "div|gridcell||1k6"},
        {"ArrowDown", "ArrowDown", 40, 0, "div|gridcell||2k6"},
        // Keys never roll.
        {"Enter", "Enter", 13, 0, "div|gridcell||2k6"},
        {" ", "Space", 32, 0, "div|gridcell||2k6"},
        // Qt takes what is typed into a field through its typing input,
        // which stands for the field, with its value.
        {"Tab", "Tab", 9, 0, "input|spinbutton|Modifikátor|0"},
        {"ArrowUp", "ArrowUp", 38, 0, "input|spinbutton|Modifikátor|1"},
        {"Tab", "Tab", 9, 0, "button|||Reset"},
        {"n", "KeyN", 78, 1, "button|menuitem|Nápověda|Nápověda"},
        {"Enter", "Enter", 13, 0, "textarea||Text nápovědy|"},
    };
    for (const auto &step : steps) {
        typeKey(step.key, step.code, step.windowsKeyCode, step.modifiers);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QString(step.focused), 5000);
    }
    QCOMPARE(announced(), QString());
}

// A screen reader that puts the page's focus on an element moves Qt's focus
// to its control: the arrow keys then go on from the cell it chose, Tab
// from the button.
void TestWeb::qtFocusFollowsThePage()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QString("div|gridcell||1k4"), 10000);
    m_browser->evaluate("document.querySelector('#tables [data-row=\"2\"][data-column=\"2\"]').focus()");
    typeKey("ArrowRight", "ArrowRight", 39);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QString("div|gridcell||3k10"), 5000);
    m_browser->evaluate("[...document.querySelector('#qt-shadow-container').shadowRoot.querySelectorAll('button')]"
                        ".find(b => b.textContent === 'Reset').focus()");
    typeKey("Tab", "Tab", 9);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QString("input||Sčítat s předchozím výsledkem|Sčítat s předchozím výsledkem"), 5000);
}

// Where a screen reader has left the page's focus on nothing, the keys
// still reach the program: Alt+N, N shows the help.
void TestWeb::keysWhereNothingHasTheFocus()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QString("div|gridcell||1k4"), 10000);
    m_browser->evaluate("document.activeElement.blur()");
    QCOMPARE(focused(), QString());
    typeKey("n", "KeyN", 78, 1);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QString("button|menuitem|Nápověda|Nápověda"), 5000);
    typeKey("n", "KeyN", 78);
    QTRY_VERIFY_WITH_TIMEOUT(window("Nápověda").has_value(), 10000);
}

void TestWeb::quitEndsAndOffersToStartAgain()
{
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    chooseFromMenu("s", 83, "k", 75);
    QVERIFY(m_browser->waitFor("!document.querySelector('#message').hidden"));
    QCOMPARE(m_browser->evaluate("document.querySelector('#text').textContent").toString(), QString("Mirbel skončil."));
    QVERIFY(!m_browser->evaluate("document.querySelector('#again').hidden").toBool());
    m_browser->evaluate("document.querySelector('#again').click()");
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
}

void TestWeb::failedLoadSaysWhy_data()
{
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<QString>("said");
    QTest::newRow("no program file") << QStringList{"--missing", "mirbel.wasm"} << "HTTP 404";
    QTest::newRow("served as text") << QStringList{"--wasm-type", "text/plain"} << "„application/wasm“";
    QTest::newRow("no loader") << QStringList{"--missing", "qtloader.js"} << "qtloader.js";
}

void TestWeb::failedLoadSaysWhy()
{
    QFETCH(QStringList, serverOptions);
    QFETCH(QString, said);
    QVERIFY(load(serverOptions));
    QVERIFY(m_browser->waitFor("document.querySelector('#text').textContent.includes('nepodařilo') "
                               "|| document.querySelector('#text').textContent.includes('Server')"));
    const QString text = m_browser->evaluate("document.querySelector('#text').textContent").toString();
    QVERIFY2(text.contains(said), qPrintable(text));
    QVERIFY(!m_browser->evaluate("document.querySelector('#again').hidden").toBool());
}

void TestWeb::touchScreensShowEveryWindowWhole_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("pixelRatio");
    const QList<std::pair<QSize, double>> screens{
        {{360, 640}, 3}, {{390, 844}, 3}, {{820, 1180}, 2}, {{768, 1024}, 2}, {{800, 1280}, 2}};
    for (const auto &[size, ratio] : screens)
        for (const QSize shown : {size, size.transposed()})
            QTest::addRow("%dx%d", shown.width(), shown.height()) << shown << ratio;
}

// On phones and tablets, upright and on their side: each window lies whole
// and centred in what the screen shows, and a finger plays: it rolls, opens
// the help from the menu, scrolls the help's text and closes it.
void TestWeb::touchScreensShowEveryWindowWhole()
{
    QFETCH(QSize, screen);
    QFETCH(double, pixelRatio);
    m_browser->emulateTouchScreen(screen, pixelRatio);
    QVERIFY(load());
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    const auto wholeAndCentred = [this](const QString &title) {
        const QRectF frame = window(title)->frame;
        const QRectF shown = shownPart();
        return shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame)
            && qAbs(frame.center().x() - shown.center().x()) <= 1 && qAbs(frame.center().y() - shown.center().y()) <= 1;
    };
    const auto where = [this](const QString &title) {
        return QString("%1 at %2 of %3").arg(title, QDebug::toString(window(title)->frame), QDebug::toString(shownPart()));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(wholeAndCentred("Mirbel"), qPrintable(where("Mirbel")), 10000);

    QVERIFY(m_browser->waitFor("document.querySelector('#texts') !== null", 30000));
    m_browser->tap(onScreen(cellCentre(3, 4)));
    QVERIFY2(m_browser->waitFor(QString("(%1) !== ''").arg(AnnouncedScript), 5000), "a tap rolled nothing");

    // The help menu is the menu bar's second, its help item its first.
    const QRectF client = window("Mirbel")->client;
    m_browser->tap(onScreen(client.topLeft() + QPointF(70, (client.height() - 454) / 2)));
    QTRY_VERIFY_WITH_TIMEOUT(window("").has_value(), 5000);
    m_browser->tap(onScreen(window("")->frame.topLeft() + QPointF(30, 12)));
    QTRY_VERIFY_WITH_TIMEOUT(window("Nápověda").has_value(), 5000);
    QTRY_VERIFY2_WITH_TIMEOUT(wholeAndCentred("Nápověda"), qPrintable(where("Nápověda")), 10000);

    // The text's pixels, away from its caret and scroll bar, before and after
    // a finger draws it up.
    const QRectF text = window("Nápověda")->client.adjusted(20, 20, -40, -20);
    const QImage page = m_browser->screenshot();
    const double toPixels = page.width() / shownPart().width();
    const QRect textPixels = QRectF(onScreen(text.topLeft()) * toPixels, text.size() * toPixels).toAlignedRect();
    const QImage before = page.copy(textPixels);
    m_browser->swipe(onScreen(text.center() + QPointF(0, 60)), onScreen(text.center() - QPointF(0, 60)));
    QTRY_VERIFY2_WITH_TIMEOUT(m_browser->screenshot().copy(textPixels) != before, "the finger did not scroll the text", 5000);

    const QRectF close = Rect(m_browser->evaluate(
        "[...document.querySelector('#qt-shadow-container').shadowRoot.querySelectorAll('.qt-window')]"
        ".filter(w => w.querySelector('.window-name')?.textContent === 'Nápověda')"
        ".map(w => { const r = w.querySelector('.title-bar .image-button:last-of-type').getBoundingClientRect();"
        "            return [r.x, r.y, r.width, r.height]; })[0]"));
    m_browser->tap(onScreen(close.center()));
    QTRY_VERIFY2_WITH_TIMEOUT(!window("Nápověda").has_value(), "a tap on the close button left the help open", 5000);
    QVERIFY2(m_browser->pageErrors().isEmpty(), qPrintable(m_browser->pageErrors().join("; ")));
}

// One visit keeps the site: with the server gone, the page starts again and
// rolls, and it can be installed as an app.
void TestWeb::startsAndPlaysWithoutTheNetwork()
{
    QVERIFY(load());
    QVERIFY(m_browser->waitFor(KeptForOfflineScript, 60000));
    stopServing();
    m_browser->open(QString("http://127.0.0.1:%1/").arg(m_port));
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QVERIFY(rollIsHeard());
    QVERIFY2(m_browser->pageErrors().isEmpty(), qPrintable(m_browser->pageErrors().join("; ")));
    QCOMPARE(m_browser->installabilityErrors(), QStringList());
}

// A build served after a start is fetched whole while the kept one runs,
// which it leaves alone; once Mirbel is closed, the next start runs the new
// build, and only its files are kept.
void TestWeb::nextStartRunsANewBuildWhole()
{
    QTemporaryDir second;
    const QDir first(qEnvironmentVariable("MIRBEL_WEB_SITE"));
    for (const QString &name : first.entryList(QDir::Files))
        QVERIFY(QFile::copy(first.filePath(name), second.filePath(name)));
    QFile index(second.filePath("index.html"));
    QVERIFY(index.open(QIODevice::ReadWrite));
    const QByteArray marked = index.readAll().replace("<title>", "<meta name=\"build\" content=\"second\"><title>");
    index.resize(0);
    index.write(marked);
    index.close();
    QProcess finish;
    finish.start("python3", {FINISH_SITE, second.path()});
    QVERIFY(finish.waitForFinished(120000) && finish.exitCode() == 0);
    const QString secondBuild = QString::fromUtf8(finish.readAllStandardOutput()).section(' ', 2, 2).remove(',');
    const QString build = "(document.querySelector('meta[name=build]')?.content ?? 'first')";
    const QString url = QString("http://127.0.0.1:%1/");

    QVERIFY(load());
    QVERIFY(m_browser->waitFor(KeptForOfflineScript, 60000));
    stopServing();
    QVERIFY(serve(second.path()));
    m_browser->open(url.arg(m_port));
    QVERIFY(m_browser->waitFor("navigator.serviceWorker.getRegistration().then(r => !!r?.waiting)", 60000));
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QVERIFY(rollIsHeard());
    QCOMPARE(m_browser->evaluate(build).toString(), QString("first"));
    QCOMPARE(m_browser->evaluate("navigator.serviceWorker.getRegistration().then(r => !!r?.waiting)"), true);

    // Mirbel closed: the browser lets the new build take over once it holds
    // the old one's worker idle, which a later start shows.
    const QDeadlineTimer deadline(90000);
    do {
        m_browser->open("about:blank");
        QTest::qWait(1000);
        m_browser->open(url.arg(m_port));
    } while (!m_browser->waitFor(build + " === 'second'", 2000) && !deadline.hasExpired());
    QCOMPARE(m_browser->evaluate(build).toString(), QString("second"));
    QTRY_VERIFY_WITH_TIMEOUT(window("Mirbel").has_value(), 30000);
    QVERIFY(rollIsHeard());
    QCOMPARE(m_browser->evaluate("caches.keys().then(names => names.join(' '))").toString(), "mirbel-" + secondBuild);
    QVERIFY2(m_browser->pageErrors().isEmpty(), qPrintable(m_browser->pageErrors().join("; ")));
}

QTEST_GUILESS_MAIN(TestWeb)

#include "tst_web.moc"
