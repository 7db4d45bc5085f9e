#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The real program under Xvfb and openbox, used as a person would use it.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here, with initTestCase once before
    // them and cleanup after each test.
    void initTestCase();
    void cleanup();
    void rollHelpAndClose();
    void exitFromTheMenu();
    void commandLineHasNoEffect();
    void screenReaderRolls();
    void darkThemeThroughGtk();
    void frameMemoryMisusedOrStale();
    void startWithoutADisplay_data();
    void startWithoutADisplay();

private:
    // Returns the main window's identifier, which callers check for being empty before they use
    // it. A wrapper is a command put in front of the program, and extra holds variables handed to
    // the session's launch.
    QString startMirbel(const QStringList &arguments = {}, const QStringList &wrapper = {},
                        const QProcessEnvironment &extra = {});
    bool endsWithExitCodeZero();
    void click(const QString &window, QPoint client);
    // The area below the menu bar has a fixed height of 454, so whatever is left of the client
    // height is the menu bar: a client 480 high gives 26. Positions further down are measured from
    // this value, because the bar's height may vary.
    int menuHeight(const QString &mainWindow) const { return m_session.clientGeometry(mainWindow).height() - 454; }
    QPoint cellMiddle(const QString &mainWindow, int col, int row) const;
    void verifyCentred(const QString &window) const;
    QString framesPath() const { return XSession::frameMemoryPath(m_session.environment()); }

    // Declared before m_mirbel, so that it is destroyed after it and the session outlives the
    // program running in it.
    XSession m_session;
    std::unique_ptr<QProcess> m_mirbel;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY2(m_session.start({1280, 1024}), "Xvfb with openbox did not start");
}

void TestEndToEnd::cleanup()
{
    // A failed check leaves its test at once, possibly with the program still running, and it must
    // not linger into the next test. The pointer is null where a test launched nothing through
    // startMirbel.
    if (m_mirbel && m_mirbel->state() != QProcess::NotRunning) {
        m_mirbel->kill();
        m_mirbel->waitForFinished();
    }
    m_mirbel.reset();
}

QString TestEndToEnd::startMirbel(const QStringList &arguments, const QStringList &wrapper,
                                  const QProcessEnvironment &extra)
{
    QProcessEnvironment environment = extra;
    if (!wrapper.isEmpty()) // LeakSanitizer cannot work under a tracer
        environment.insert("ASAN_OPTIONS", m_session.environment().value("ASAN_OPTIONS") + ":detect_leaks=0");
    // With a wrapper the first word is the wrapper's own, such as strace, and the program becomes
    // one of its arguments. m_mirbel then holds the wrapper's process.
    const QStringList command = wrapper + QStringList{MIRBEL_EXECUTABLE} + arguments;
    m_mirbel = m_session.launch(command.front(), command.mid(1), environment);
    const QString window = m_session.windowNamed("Mirbel");
    QTest::qWait(300); // the first frame
    return window;
}

bool TestEndToEnd::endsWithExitCodeZero()
{
    // waitForFinished also returns false for a process that has already ended, so the state is
    // asked first. Otherwise a program that closed quickly would count as hanging.
    if (m_mirbel->state() != QProcess::NotRunning && !m_mirbel->waitForFinished(5000))
        return false;
    return m_mirbel->exitStatus() == QProcess::NormalExit && m_mirbel->exitCode() == 0;
}

void TestEndToEnd::click(const QString &window, QPoint client)
{
    // xdotool moves the pointer in screen coordinates, so the window's client origin is added. The
    // origin is read afresh at each click.
    const QPoint at = m_session.clientGeometry(window).topLeft() + client;
    m_session.run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    QTest::qWait(300);
}

// Client coordinates of a table cell's middle: the table lies at 8,8 below the
// menu bar, inside a 2-pixel border.
QPoint TestEndToEnd::cellMiddle(const QString &mainWindow, int col, int row) const
{
    // The 10 is the offset of 8 plus the border of 2, and cells repeat every 46 by 31 pixels.
    // Column 3, row 4 gives x = 10 + 138 + 22 = 170 and y = 10 + 124 + 15 = 149 below the menu
    // bar. Both indices count from 0.
    return {10 + col * 46 + 22, menuHeight(mainWindow) + 10 + row * 31 + 15};
}

void TestEndToEnd::verifyCentred(const QString &window) const
{
    const QRect outer = m_session.outerGeometry(window);
    const QSize screen = m_session.screen();
    // The outer rectangle is compared, not the client area. Halves round down: a window 391 wide
    // on a screen of 1280 must start at 444.
    QCOMPARE(outer.topLeft(),
             QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
}

void TestEndToEnd::rollHelpAndClose()
{
    const QString main = startMirbel();
    QVERIFY2(!main.isEmpty(), "no window titled Mirbel appeared");
    QCOMPARE(m_session.clientGeometry(main).width(), 389);
    QVERIFY2(menuHeight(main) >= 15 && menuHeight(main) <= 40, "the client area below the menu bar is not 454 high");
    verifyCentred(main);

    const QRect client = m_session.clientGeometry(main);
    m_session.screenshot(m_session.outerGeometry(main), "main-window-start.png");
    // In screen coordinates, and used for both pictures, so the window must not move between them.
    // Only a change is checked afterwards, since the total itself isn't known beforehand.
    const QRect resultBox(client.x() + 218, client.y() + menuHeight(main) + 360, 87, 36);
    m_session.screenshot(resultBox, "result-before.png");
    click(main, cellMiddle(main, 3, 4));
    m_session.screenshot(resultBox, "result-after.png");
    QVERIFY(m_session.differingPixels("result-before.png", "result-after.png") > 0);
    m_session.screenshot(m_session.outerGeometry(main), "main-window.png");

    m_session.key(main, "alt+n n");
    const QString help = m_session.windowNamed("Nápověda");
    QVERIFY2(!help.isEmpty(), "the help command showed no help window");
    verifyCentred(help);
    QCOMPARE(m_session.clientGeometry(help).size(), QSize(438, 343));
    m_session.screenshot(m_session.outerGeometry(help), "help-window.png");

    // The window manager's close hides the help window; the program goes on.
    m_session.key(help, "alt+F4");
    QVERIFY(!m_session.isShown("Nápověda"));
    // A program that had ended would show no help window either, so the hidden window alone proves
    // nothing.
    QCOMPARE(m_mirbel->state(), QProcess::Running);
    m_session.key(main, "alt+n n");
    QVERIFY(!m_session.windowNamed("Nápověda").isEmpty());

    // Closing the main window ends the program, help window and all.
    m_session.key(main, "alt+F4");
    QVERIFY(endsWithExitCodeZero());
    QVERIFY(!m_session.isShown("Nápověda"));
}

void TestEndToEnd::exitFromTheMenu()
{
    const QString main = startMirbel();
    QVERIFY(!main.isEmpty());
    m_session.key(main, "alt+s k");
    QVERIFY(endsWithExitCodeZero());
}

// Qt's own options and stray words change nothing, and no file they name is read.
void TestEndToEnd::commandLineHasNoEffect()
{
    // Parks the pointer in the screen's corner, away from the centred window, so that it cannot
    // influence either of the two pictures compared below.
    m_session.run("xdotool", {"mousemove", "0", "0"});
    QString main = startMirbel();
    QVERIFY(!main.isEmpty());
    m_session.screenshot(m_session.outerGeometry(main), "plain-start.png");
    m_session.key(main, "alt+F4");
    QVERIFY(endsWithExitCodeZero());

    QTemporaryDir dir;
    const QString styleSheet = dir.filePath("red.qss");
    QFile style(styleSheet);
    QVERIFY(style.open(QIODevice::WriteOnly));
    // Were the sheet applied, the red background would show up in the pixel comparison. The trace
    // covers the case where the file is read without visible effect.
    style.write("* { background: red; }");
    style.close();
    const QString trace = dir.filePath("trace");
    // strace follows child processes and logs just the calls that take a file name, into its own
    // file and not into the program's output.
    main = startMirbel({"-stylesheet", styleSheet, "-reverse", "-style", "windows", "-platform", "bogus",
                        "-geometry", "100x100+0+0", "4k8", "--help"},
                       {"strace", "-f", "-e", "trace=file", "-o", trace});
    QVERIFY2(!main.isEmpty(), "the program did not start with arguments");
    m_session.screenshot(m_session.outerGeometry(main), "arguments-start.png");
    QCOMPARE(m_session.differingPixels("plain-start.png", "arguments-start.png"), 0);
    m_session.key(main, "alt+F4");
    // strace passes on the exit status of the program it traced, so this still judges Mirbel. The
    // trace is read only after this, when it is complete.
    QVERIFY(endsWithExitCodeZero());

    QFile traced(trace);
    QVERIFY(traced.open(QIODevice::ReadOnly));
    const QList<QByteArray> calls = traced.readAll().split('\n');
    // An empty trace would still split into one empty entry. The first entry is skipped below
    // because it is the call that starts the program and carries the style sheet's path in its
    // arguments.
    QVERIFY(calls.size() > 1);
    for (const QByteArray &call : calls.mid(1)) // past the program's own start
        QVERIFY2(!call.contains("red.qss"), call.constData());
}

// Over AT-SPI, as a screen reader sees it: the table with its cells, which
// can be pressed and focused, a press on 4k8 that rolls, and a result box
// whose name becomes the total.
void TestEndToEnd::screenReaderRolls()
{
    // Starts the accessibility bus, as a desktop session does.
    m_session.run("dbus-send", {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"});
    QProcessEnvironment screenReaderOn;
    screenReaderOn.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    const QString main = startMirbel({}, {}, screenReaderOn);
    QVERIFY(!main.isEmpty());

    const QString heard = m_session.run("/usr/bin/python3", {SOURCE_DIR "/screen_reader.py"});
    QVERIFY2(heard.contains("table: Tabulka hodů\ncell: 4k8\nactions: Press,SetFocus\n"), qPrintable(heard));
    const QString result = heard.section("result: ", 1).section('\n', 0, 0);
    const int total = result.toInt();
    QVERIFY2(total >= 4 && total <= 32, qPrintable(heard));
    QVERIFY2(heard.contains("description: Výsledek hodu"), qPrintable(heard));

    m_session.key(main, "alt+F4");
    QVERIFY(endsWithExitCodeZero());
}

// The route most Debian desktops take to a dark palette: Qt's GTK 3 platform
// theme with Adwaita dark. The table turns dark, the result box stays white
// and its total black.
void TestEndToEnd::darkThemeThroughGtk()
{
    QProcessEnvironment dark;
    dark.insert("QT_QPA_PLATFORMTHEME", "gtk3");
    dark.insert("GTK_THEME", "Adwaita:dark");
    const QString main = startMirbel({}, {}, dark);
    QVERIFY(!main.isEmpty());
    click(main, cellMiddle(main, 3, 4));
    const QRect client = m_session.clientGeometry(main);
    m_session.screenshot(m_session.outerGeometry(main), "main-window-dark.png");
    m_session.screenshot(QRect(client.x() + 218, client.y() + menuHeight(main) + 360, 81, 36), "result-dark.png");
    // A patch of 40 by 20 around the cell's middle stays inside the cell of 46 by 31, so the grid
    // lines don't enter the mean.
    m_session.screenshot(QRect(client.topLeft() + cellMiddle(main, 3, 4) - QPoint(20, 10), QSize(40, 20)),
                         "cell-dark.png");
    // ImageMagick turns the picture to grey and prints the measure on a scale from 0 for black to
    // 1 for white. The extremes used for the result box need just one pixel that is bright or dark
    // enough.
    auto intensity = [&](const QString &picture, const char *measure) {
        return m_session.run("convert", {picture, "-colorspace", "Gray", "-format", QString("%[fx:%1]").arg(measure),
                                         "info:"})
            .toDouble();
    };
    QVERIFY2(intensity("cell-dark.png", "mean") < 0.4, "the table is not dark");
    QVERIFY2(intensity("result-dark.png", "maxima") > 0.95, "the result box is not white");
    QVERIFY2(intensity("result-dark.png", "minima") < 0.1, "the total is not drawn in black");

    m_session.key(main, "alt+F4");
    QVERIFY(endsWithExitCodeZero());
}

// The frames kept in the user's cache: a huge file, a link and a stale frame
// each still give a window placed by the frame openbox draws, at the latest
// on the next start, and nothing outside the file is written.
void TestEndToEnd::frameMemoryMisusedOrStale()
{
    // The file can be created only if its directory exists, and the program may not have made it
    // yet.
    QVERIFY(QDir().mkpath(QFileInfo(framesPath()).path()));
    auto write = [](const QString &path, const QByteArray &content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
    };
    auto startCentredAndClose = [&] {
        const QString main = startMirbel();
        QVERIFY2(!main.isEmpty(), "no window titled Mirbel appeared");
        verifyCentred(main);
        m_session.key(main, "alt+F4");
        QVERIFY(endsWithExitCodeZero());
    };

    write(framesPath(), QByteArray("Openbox/TForm1\t5 60 5 5\n").repeated(200 * 1024 * 1024 / 23));
    startCentredAndClose();
    QVERIFY2(QFileInfo(framesPath()).size() < 4096, "the huge file was kept");

    const QString other = QFileInfo(framesPath()).path() + "/other";
    write(other, "someone else's\n");
    // QFile::link fails if its name is already taken, so the kept file has to go first.
    QFile::remove(framesPath());
    QVERIFY(QFile::link(other, framesPath()));
    startCentredAndClose();
    QFile written(other);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("someone else's\n"));
    // The link must have been replaced by a file of the program's own, which the next part reads
    // as its reference.
    QVERIFY(!QFileInfo(framesPath()).isSymLink());

    // A frame kept under another theme places the first start wrong and is
    // corrected for the next.
    QFile kept(framesPath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray drawn = kept.readAll();
    kept.close();
    QVERIFY2(drawn.contains("Openbox/TForm1\t"), drawn.constData());
    write(framesPath(), "Openbox/TForm1\t5 60 5 5\n");
    const QString main = startMirbel();
    QVERIFY(!main.isEmpty());
    m_session.key(main, "alt+F4");
    QVERIFY(endsWithExitCodeZero());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The program has ended by now, so its correction is on disk. It must match what it wrote
    // before the stale frame was planted.
    QCOMPARE(kept.readAll(), drawn);
    kept.close();
    startCentredAndClose();
}

void TestEndToEnd::startWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("line");
    QTest::newRow("no DISPLAY") << QStringList{} << "mirbel: no X display is set (DISPLAY is empty)";
    QTest::newRow("a display without a server")
        << QStringList{"DISPLAY=:197"} << "mirbel: cannot connect to the X display \":197\"";
    // DISPLAY names a missing server here too, so this row also fixes which cause is reported when
    // both apply.
    QTest::newRow("an unknown platform") << QStringList{"QT_QPA_PLATFORM=bogus", "DISPLAY=:197"}
                                         << "mirbel: there is no display platform \"bogus\" (QT_QPA_PLATFORM)";
}

// One line naming the cause and exit status 1, not an abort with a core dump.
void TestEndToEnd::startWithoutADisplay()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, line);
    // Built from the test's own environment and not the session's, whose display would let the
    // program start. The variables that could select a display or platform are removed, and each
    // row adds back its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(name);
    QTemporaryDir home;
    XSession::useHome(environment, home.path());
    // Splits at the first equals sign: "DISPLAY=:197" becomes the name DISPLAY and the value
    // ":197".
    for (const QString &variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess mirbel;
    mirbel.setProcessEnvironment(environment);
    mirbel.start(MIRBEL_EXECUTABLE, {});
    QVERIFY(mirbel.waitForFinished(10000));
    QCOMPARE(mirbel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(mirbel.exitCode(), 1);
    // Compares the whole error output, so an additional warning from Qt fails the test as well.
    QCOMPARE(QString::fromLocal8Bit(mirbel.readAllStandardError()), line + "\n");
}

// The test process itself needs no display, since the windows belong to the programs it launches.
QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
