#include "XSession.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString UninstallKey = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirbel)";

} // namespace

// Mirbel for Windows as a user gets it, run by Wine under Xvfb and openbox:
// the portable zip unpacked and its program used through the screen, and
// the installer installed, used and uninstalled, silently. Each run has a
// Wine prefix of its own, in which Wine draws the Windows frames itself, as
// Windows does. The Windows build's folder is named by MIRBEL_WINDOWS_BUILD
// (scripts/windows sets it).
class TestWine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void portableProgram();
    void closeButtonEndsTheProgram();
    void installerInstallsAndUninstallsEverything();
    void eitherWindowMayLieInFront();
    void screenReaderReadsTheInstalledProgram();

private:
    struct Element {
        int depth = 0;
        QString type, name, id;
        QRect rect;
    };

    QString makePrefix();
    // Runs one of Wine's commands in the current prefix; returns what it printed.
    QString inPrefix(const QStringList &command) const;
    void startPortable();
    bool endsWithExitCodeZero();
    // The client area below the menu bar, where the layout's figures count
    // from: Windows gives its frame the same width on the left, the right
    // and the bottom.
    QPoint layoutOrigin(const QString &window) const;
    void click(const QString &window, QPoint inLayout) const;
    void clickAt(QPoint onScreen) const;
    QString read(QRect area, const QStringList &preparation, const QStringList &options) const;
    int total(const QString &window) const;
    void checkCentred(const QString &window) const;
    // Where Windows draws a button of the main window's title bar, counted
    // from the right: 0 is the close button, 2 minimize.
    QPoint titleButton(const QString &main, int fromRight) const;
    // Installs silently into a new prefix; returns the Windows path of the program's folder.
    QString install();
    bool liesAbove(const QString &window, const QString &other) const;
    // What the UI Automation client of the Windows build prints.
    QString automation(const QStringList &arguments) const;
    QList<Element> automationTree() const;

    QString m_build;
    QString m_version;
    XSession m_session;
    QTemporaryDir m_work;
    QProcessEnvironment m_wine;
    std::unique_ptr<QProcess> m_mirbel;
};

void TestWine::initTestCase()
{
    m_build = qEnvironmentVariable("MIRBEL_WINDOWS_BUILD");
    if (m_build.isEmpty())
        QSKIP("no Windows build named in MIRBEL_WINDOWS_BUILD (scripts/windows runs this test)");
    const QStringList zips = QDir(m_build).entryList({"mirbel-*-windows-x64.zip"});
    QCOMPARE(zips.size(), 1);
    m_version = zips.front().section('-', 1, 1);
    QVERIFY(m_session.start({1280, 1024}));
    QVERIFY(m_work.isValid());
    QProcess unzip;
    unzip.start("python3", {"-m", "zipfile", "-e", QDir(m_build).filePath(zips.front()), m_work.filePath("portable")});
    QVERIFY(unzip.waitForFinished(60000) && unzip.exitCode() == 0);
}

void TestWine::cleanup()
{
    if (m_mirbel && m_mirbel->state() != QProcess::NotRunning) {
        m_mirbel->kill();
        m_mirbel->waitForFinished(5000);
    }
    m_mirbel.reset();
    if (!m_wine.isEmpty())
        inPrefix({"wineserver", "--kill"});
}

QString TestWine::makePrefix()
{
    static int made = 0;
    m_wine = m_session.environment();
    m_wine.insert("WINEPREFIX", m_work.filePath(QString("prefix-%1").arg(++made)));
    m_wine.insert("WINEDEBUG", "-all");
    inPrefix({"wineboot", "--init"});
    inPrefix({"wine", "reg", "add", R"(HKCU\Software\Wine\X11 Driver)", "/v", "Decorated", "/d", "N", "/f"});
    inPrefix({"wineserver", "--wait"});
    return m_wine.value("WINEPREFIX");
}

QString TestWine::inPrefix(const QStringList &command) const
{
    QProcess process;
    process.setProcessEnvironment(m_wine);
    process.start(command.front(), command.mid(1));
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void TestWine::startPortable()
{
    makePrefix();
    m_mirbel = m_session.launch("wine", {m_work.filePath("portable/mirbel-" + m_version + "-windows-x64/mirbel.exe")}, m_wine);
}

bool TestWine::endsWithExitCodeZero()
{
    if (!m_mirbel->waitForFinished(10000))
        return false;
    return m_mirbel->exitStatus() == QProcess::NormalExit && m_mirbel->exitCode() == 0;
}

QPoint TestWine::layoutOrigin(const QString &window) const
{
    constexpr QSize layout(389, 454);
    const QRect outer = m_session.clientGeometry(window);
    const int border = (outer.width() - layout.width()) / 2;
    return {outer.left() + border, outer.bottom() + 1 - border - layout.height()};
}

void TestWine::click(const QString &window, QPoint inLayout) const
{
    clickAt(layoutOrigin(window) + inLayout);
    QTest::qWait(300);
}

// Text read off the screen by OCR, from a picture that ImageMagick prepares
// for it (enlarged, for one).
void TestWine::clickAt(QPoint onScreen) const
{
    m_session.run("xdotool", {"mousemove", QString::number(onScreen.x()), QString::number(onScreen.y()), "click", "1"});
}

QString TestWine::read(QRect area, const QStringList &preparation, const QStringList &options) const
{
    const QString picture = m_work.filePath("screen.png");
    m_session.screenshot(area, picture);
    m_session.run("convert", QStringList{picture} + preparation + QStringList{picture});
    QProcess tesseract;
    tesseract.start("tesseract", QStringList{picture, "stdout"} + options);
    tesseract.waitForFinished(30000);
    return QString::fromUtf8(tesseract.readAllStandardOutput()).simplified();
}

// The result box, read from either of its two places. OCR now and then
// drops or mistakes a digit, so the box is read from three differently
// prepared pictures and a number two of them agree on is taken.
int TestWine::total(const QString &window) const
{
    const QRect box(layoutOrigin(window) + QPoint(214, 358), QSize(92, 40));
    const QList<QStringList> preparations{{"-colorspace", "gray", "-resize", "400%", "-threshold", "60%"},
                                          {"-colorspace", "gray", "-resize", "300%"},
                                          {"-filter", "point", "-resize", "300%"}};
    QList<int> readings;
    for (const QStringList &preparation : preparations) {
        bool number = false;
        const int value = read(box, preparation, {"--psm", "7", "-c", "tessedit_char_whitelist=-0123456789"}).toInt(&number);
        if (number && readings.contains(value))
            return value;
        if (number)
            readings << value;
    }
    qWarning() << "the result box read as" << readings;
    return -1000;
}

// Centred by the frame users see, which under Wine is the whole frame Wine
// draws: Wine has no invisible border.
void TestWine::checkCentred(const QString &window) const
{
    const QRect outer = m_session.clientGeometry(window);
    const QSize screen = m_session.screen();
    QCOMPARE(outer.topLeft(), QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
}

void TestWine::portableProgram()
{
    startPortable();
    const QString main = m_session.windowNamed("Mirbel");
    QVERIFY(!main.isEmpty());
    checkCentred(main);

    // A roll of 4k8: a total from 4 to 32, and the current cell goes to the
    // corner, whose look changes.
    const QString before = m_work.filePath("corner-before.png"), after = m_work.filePath("corner-after.png");
    const QRect corner(layoutOrigin(main) + QPoint(10, 10), QSize(45, 30));
    m_session.screenshot(corner, before);
    click(main, {169, 149});
    const int first = total(main);
    QVERIFY2(first >= 4 && first <= 32, qPrintable(QString::number(first)));
    m_session.screenshot(corner, after);
    QVERIFY(m_session.differingPixels(before, after) > 0);

    // The modifier at both ends of its range, on rolls of 1k4: totals that
    // no roll without it reaches.
    auto rollOneD4 = [&](const QString &modifier) {
        click(main, {40, 415});
        m_session.run("xdotool", {"key", "--clearmodifiers", "ctrl+a"});
        m_session.run("xdotool", {"type", "--", modifier});
        click(main, {78, 56});
        return total(main);
    };
    int last = rollOneD4("99");
    QVERIFY2(last >= 100 && last <= 103, qPrintable(QString::number(last)));
    // With "Sčítat?" ticked, each roll adds to the last total.
    click(main, {224, 408});
    for (int roll = 0; roll < 2; ++roll) {
        const int next = rollOneD4("99");
        QVERIFY2(next - last >= 100 && next - last <= 103, qPrintable(QString("%1 after %2").arg(next).arg(last)));
        last = next;
    }
    click(main, {224, 408});
    const int lowest = rollOneD4("-99");
    QVERIFY2(lowest >= -98 && lowest <= -95, qPrintable(QString::number(lowest)));

    // The help window: centred, with the help text, no task-list entry, and
    // hidden again by the same command.
    m_session.key(main, "alt+n n");
    const QString help = m_session.windowNamed("Nápověda");
    QVERIFY(!help.isEmpty());
    checkCentred(help);
    QVERIFY(m_session.netState(help).join(' ').contains("_NET_WM_STATE_SKIP_TASKBAR"));
    const QString text = read(m_session.clientGeometry(help), {"-colorspace", "gray", "-resize", "400%", "-threshold", "60%"},
                              {"-l", "ces", "--psm", "6"});
    // Most words of the first lines, as far as OCR gets them right.
    const QStringList expected = QString("Účelem programu je umožnit rychle házet kostkami. Hlavní částí programu je "
                                         "tabulka s deseti řádky a sedmii sloupci. Sloupce odpovídají jednotlivým "
                                         "často používaným kostkám")
                                     .split(' ');
    const QStringList words = text.split(' ');
    const QSet<QString> seen(words.begin(), words.end());
    const auto found = std::count_if(expected.begin(), expected.end(), [&](const QString &word) { return seen.contains(word); });
    QVERIFY2(found >= expected.size() * 3 / 4, qPrintable(text));
    m_session.key(main, "alt+n n");
    QVERIFY(XSession::eventually([&] { return !m_session.isViewable(help); }));

    // Minimizing the main window takes the help window along; restoring
    // brings both back.
    m_session.key(main, "alt+n n");
    QVERIFY(XSession::eventually([&] { return m_session.isViewable(help); }));
    // By the button Windows draws: Wine does not pass a minimize by the
    // window manager on to the program.
    clickAt(titleButton(main, 2));
    QVERIFY(XSession::eventually([&] { return m_session.isIconic(main) && !m_session.isViewable(help); }));
    m_session.run("wmctrl", {"-i", "-a", main});
    QVERIFY(XSession::eventually([&] { return m_session.isViewable(main) && m_session.isViewable(help); }));

    m_session.key(main, "alt+F4");
    QVERIFY(endsWithExitCodeZero());
}

// Buttons 18 pixels wide from the right end of the title bar, inside the border.
QPoint TestWine::titleButton(const QString &main, int fromRight) const
{
    const QRect outer = m_session.clientGeometry(main);
    const int border = (outer.width() - 389) / 2;
    return {outer.right() - border - 8 - 18 * fromRight, outer.top() + border + 8};
}

// The close button that Windows draws at the title bar's right end.
void TestWine::closeButtonEndsTheProgram()
{
    startPortable();
    const QString main = m_session.windowNamed("Mirbel");
    QVERIFY(!main.isEmpty());
    clickAt(titleButton(main, 0));
    QVERIFY(endsWithExitCodeZero());
}

QString TestWine::install()
{
    makePrefix();
    inPrefix({"wine", QDir(m_build).filePath("mirbel-" + m_version + "-setup.exe"), "/S"});
    const QString entry = inPrefix({"wine", "reg", "query", UninstallKey});
    return QRegularExpression(R"(InstallLocation\s+REG_SZ\s+(\S.*\S))").match(entry).captured(1);
}

void TestWine::installerInstallsAndUninstallsEverything()
{
    const QString folder = install();
    const QString prefix = m_wine.value("WINEPREFIX");
    const QString entry = inPrefix({"wine", "reg", "query", UninstallKey});
    for (const QString &value : QStringList{"DisplayName    REG_SZ    Mirbel", "DisplayVersion    REG_SZ    " + m_version,
                                             "Publisher    REG_SZ    ", "DisplayIcon    REG_SZ    ", "EstimatedSize    REG_DWORD",
                                             "UninstallString    REG_SZ    ", "QuietUninstallString    REG_SZ    "})
        QVERIFY2(entry.contains(value), qPrintable(entry));
    QVERIFY(folder.endsWith(R"(\AppData\Local\Programs\Mirbel)"));
    const QString user = folder.section('\\', 2, 2);
    const QString home = prefix + "/drive_c/users/" + user;
    const QString shortcut = home + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Mirbel.lnk";
    QVERIFY(QFileInfo::exists(shortcut));

    m_mirbel = m_session.launch("wine", {folder + R"(\mirbel.exe)"}, m_wine);
    const QString main = m_session.windowNamed("Mirbel");
    QVERIFY(!main.isEmpty());
    m_session.key(main, "alt+F4");
    QVERIFY(endsWithExitCodeZero());

    // The uninstaller runs from a copy of itself, which it waits for no more.
    inPrefix({"wine", folder + R"(\uninstall.exe)", "/S"});
    const QString programs = home + "/AppData/Local/Programs";
    QVERIFY(XSession::eventually([&] { return !QFileInfo::exists(programs + "/Mirbel"); }));
    QVERIFY(!QFileInfo::exists(shortcut));
    QVERIFY(!inPrefix({"wine", "reg", "query", UninstallKey}).contains("Mirbel"));
}

// In the window manager's stacking order, as _NET_CLIENT_LIST_STACKING has it
// (bottom first).
bool TestWine::liesAbove(const QString &window, const QString &other) const
{
    const QString stacking = m_session.run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).section('#', 1);
    QList<qulonglong> order;
    for (const QString &id : stacking.split(',', Qt::SkipEmptyParts))
        order << id.trimmed().toULongLong(nullptr, 16);
    return order.indexOf(window.toULongLong()) > order.indexOf(other.toULongLong())
           && order.contains(other.toULongLong());
}

// Neither window is tied in front of the other: the main window, activated
// as its taskbar button does, comes in front of the help window that covers
// the table, and the click on the covered cell rolls; the help command on a
// covered help window hides it, and the next shows it in front.
void TestWine::eitherWindowMayLieInFront()
{
    startPortable();
    const QString main = m_session.windowNamed("Mirbel");
    QVERIFY(!main.isEmpty());
    m_session.key(main, "alt+n n");
    const QString help = m_session.windowNamed("Nápověda");
    QVERIFY(!help.isEmpty());
    QVERIFY(XSession::eventually([&] { return liesAbove(help, main); }));
    const QPoint fourD8 = layoutOrigin(main) + QPoint(169, 149);
    QVERIFY(m_session.clientGeometry(help).contains(fourD8));

    m_session.run("wmctrl", {"-i", "-a", main});
    QVERIFY(XSession::eventually([&] { return liesAbove(main, help); }));
    click(main, {169, 149});
    const int rolled = total(main);
    QVERIFY2(rolled >= 4 && rolled <= 32, qPrintable(QString::number(rolled)));

    m_session.key(main, "alt+n n");
    QVERIFY(XSession::eventually([&] { return !m_session.isViewable(help); }));
    m_session.key(main, "alt+n n");
    QVERIFY(XSession::eventually([&] { return m_session.isViewable(help) && liesAbove(help, main); }));
}

QString TestWine::automation(const QStringList &arguments) const
{
    QProcess client;
    client.setProcessEnvironment(m_wine);
    client.start("wine", QStringList{QDir(m_build).filePath("uia_tree.exe")} + arguments);
    if (!client.waitForFinished(180000) || client.exitCode() != 0)
        qWarning() << "uia_tree" << arguments << client.readAllStandardError();
    return QString::fromUtf8(client.readAllStandardOutput());
}

QList<TestWine::Element> TestWine::automationTree() const
{
    QList<Element> elements;
    for (const QString &line : automation({"tree"}).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype depth = line.indexOf(QRegularExpression("[^ ]"));
        const QStringList field = line.mid(depth).split('\t');
        if (depth < 0 || field.size() < 5)
            continue;
        Element element{int(depth), field[0], field[1], field[2], {}};
        const QStringList corner = field[4].split(' ');
        if (corner.size() == 4)
            element.rect = QRect(corner[0].toInt(), corner[1].toInt(), corner[2].toInt(), corner[3].toInt());
        elements << element;
    }
    return elements;
}

// What a screen reader on Windows reads, through UI Automation: the window,
// the table with its headers and cells where they are on screen, the number
// fields with their buttons, the result box as a status bar named by the
// total shown, the check box, Reset and the menus; and focus that follows the
// current cell.
void TestWine::screenReaderReadsTheInstalledProgram()
{
    const QString folder = install();
    QVERIFY(!folder.isEmpty());
    m_mirbel = m_session.launch("wine", {folder + R"(\mirbel.exe)"}, m_wine);
    const QString main = m_session.windowNamed("Mirbel");
    QVERIFY(!main.isEmpty());

    const QList<Element> tree = automationTree();
    QVERIFY(!tree.isEmpty());
    QCOMPARE(tree.front().type, QString("Window"));
    QCOMPARE(tree.front().name, QString("Mirbel"));
    QVERIFY2(tree.front().id.endsWith("TForm1"), qPrintable(tree.front().id));
    auto named = [&](const QString &type, const QString &name) {
        const auto found = std::find_if(tree.begin(), tree.end(), [&](const Element &e) { return e.type == type && e.name == name; });
        return found == tree.end() ? -1 : int(found - tree.begin());
    };
    auto under = [&](int parent, const QString &type) {
        QList<Element> children;
        for (int i = parent + 1; i < tree.size() && tree[i].depth > tree[parent].depth; ++i)
            if (tree[i].depth == tree[parent].depth + 1 && tree[i].type == type)
                children << tree[i];
        return children;
    };
    auto names = [](const QList<Element> &elements) {
        QStringList result;
        for (const Element &element : elements)
            result << element.name;
        return result;
    };

    const int table = named("Table", "Tabulka hodů");
    QVERIFY(table >= 0);
    QStringList headers{"", "k4", "k6", "k8", "k10", "k20", "k%", ""};
    QStringList cells;
    for (int row = 1; row <= 10; ++row) {
        headers << QString::number(row);
        for (const QString die : {"k4", "k6", "k8", "k10", "k20", "k%", "kV"})
            cells << QString::number(row) + die;
    }
    QCOMPARE(names(under(table, "Header")), headers);
    const QList<Element> items = under(table, "DataItem");
    QCOMPARE(names(items), cells);
    for (const Element &item : items)
        QVERIFY2(tree[table].rect.contains(item.rect), qPrintable(item.name));
    // Where the cell is on screen: the point the other tests click to roll 4k8.
    const QPoint fourD8 = layoutOrigin(main) + QPoint(169, 149);
    QVERIFY(items[cells.indexOf("4k8")].rect.contains(fourD8));

    for (const QString &field : {QString("Modifikátor"), QString("Počet stěn vlastní kostky")}) {
        const int spinner = named("Spinner", field);
        QVERIFY2(spinner >= 0, qPrintable(field));
        QCOMPARE(names(under(spinner, "Button")), QStringList({"Zvýšit", "Snížit"}));
    }
    QVERIFY(named("StatusBar", "Hod") >= 0);
    QVERIFY(named("CheckBox", "Sčítat s předchozím výsledkem") >= 0);
    QVERIFY(named("Button", "Reset") >= 0);
    const int menuBar = std::find_if(tree.begin(), tree.end(), [](const Element &e) { return e.type == "MenuBar"; }) - tree.begin();
    QVERIFY(menuBar < tree.size());
    QCOMPARE(names(under(menuBar, "MenuItem")), QStringList({"Soubor", "Nápověda"}));

    // Focus follows the current cell, from 1k4 down.
    QProcess focus;
    focus.setProcessEnvironment(m_wine);
    focus.start("wine", {QDir(m_build).filePath("uia_tree.exe"), "focus", "20"});
    QVERIFY(XSession::eventually([&] { focus.waitForReadyRead(100); return focus.peek(1000).contains("ready"); }));
    m_session.key(main, "Down");
    QVERIFY(XSession::eventually([&] { focus.waitForReadyRead(100); return focus.peek(100000).contains("focus\tDataItem\t2k4"); }));
    focus.kill();
    focus.waitForFinished(5000);

    click(main, {169, 149});
    const int rolled = total(main);
    QVERIFY2(rolled >= 4 && rolled <= 32, qPrintable(QString::number(rolled)));
    QCOMPARE(automation({"status"}).trimmed(), QString::number(rolled));
}

QTEST_MAIN(TestWine)
#include "tst_wine.moc"
