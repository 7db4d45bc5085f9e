#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(XSession::WindowManager)

// The real program under each window manager of the common Linux desktops,
// checked through the X server: where both windows first appear, that they
// do not move afterwards, the help window's place, size and minimized state
// across hide and show, its task-list entry, minimizing together, and the exit.
class TestDesktops : public QObject
{
    Q_OBJECT

private slots:
    void behavesAlike_data();
    void behavesAlike();
    void waylandSession_data();
    void waylandSession();
    void cleanup();

private:
    bool startMirbel();
    void launchMirbel();
    void verifyNoHandlerRanGrabbed() const;
    void toggleHelp();
    void verifyMinimizedAlone(const QString &help, const QRect &helpFirst);
    void forgetFrames() const;
    QPoint formulaCorner(const QString &window) const;
    static bool mayRoundTheOddPixel();
    bool placedAsFirstRun(const QString &window, QPoint corner) const;
    static QString placesText(const QList<QRect> &places);

    std::unique_ptr<XSession> m_session;
    std::unique_ptr<QProcess> m_mirbel;
    QString m_main;
};

void TestDesktops::behavesAlike_data()
{
    QTest::addColumn<XSession::WindowManager>("windowManager");
    for (const XSession::WindowManager &manager : XSession::commonWindowManagers())
        QTest::newRow(qPrintable(manager.name)) << manager;
}

void TestDesktops::cleanup()
{
    if (m_mirbel && m_mirbel->state() != QProcess::NotRunning) {
        m_mirbel->kill();
        m_mirbel->waitForFinished();
    }
    m_mirbel.reset();
    m_session.reset();
}

QString TestDesktops::placesText(const QList<QRect> &places)
{
    QStringList texts;
    for (const QRect &place : places)
        texts << QString("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
    return "places from the first view: " + texts.join("; ");
}

// With the probe that notes whether the windows' Show handlers ran with the
// X server grabbed; the sanitizers' runtime need not come first.
void TestDesktops::launchMirbel()
{
    QProcessEnvironment probe;
    probe.insert("LD_PRELOAD", GRAB_PROBE);
    probe.insert("MIRBEL_GRAB_PROBE", m_session->environment().value("HOME") + "/grab-probe.log");
    probe.insert("ASAN_OPTIONS", m_session->environment().value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    m_mirbel = m_session->launch(MIRBEL_EXECUTABLE, {}, probe);
}

// The grab that keeps the manager from reading a window's hints before they
// are complete spans the map alone: a program stopped in a handler would
// freeze the whole display.
void TestDesktops::verifyNoHandlerRanGrabbed() const
{
    QFile log(m_session->environment().value("HOME") + "/grab-probe.log");
    QVERIFY2(log.open(QIODevice::ReadOnly), "the probe noted no Show handler");
    const QByteArray noted = log.readAll();
    QVERIFY2(noted.contains("TForm1 free\n") && noted.contains("TForm2 free\n") && !noted.contains("grabbed"),
             noted.constData());
}

bool TestDesktops::startMirbel()
{
    launchMirbel();
    m_main = m_session->windowNamed("Mirbel");
    return !m_main.isEmpty();
}

void TestDesktops::toggleHelp()
{
    m_session->key(m_main, "alt+n n");
    QTest::qWait(300);
}

// Where the frame's top-left corner belongs: the desktop's centre by the
// window's real outer size.
QPoint TestDesktops::formulaCorner(const QString &window) const
{
    const QRect outer = m_session->outerGeometry(window);
    const QSize screen = m_session->screen();
    return {std::max(0, (screen.width() - outer.width()) / 2), std::max(0, (screen.height() - outer.height()) / 2)};
}

// Where a first run is placed by centre gravity (kwin, fluxbox, mutter from
// 48 on, in their X11 and Wayland sessions alike).
bool TestDesktops::mayRoundTheOddPixel()
{
    return QStringList{"kwin", "fluxbox", "mutter"}.contains(QString(QTest::currentDataTag()).section('-', 0, 0));
}

// Placed by centre gravity: the frame's corner at most the odd pixel off.
// Xwayland ignores server grabs, so that a manager there may take the window
// on before its centre gravity is written, and centre its client area.
bool TestDesktops::placedAsFirstRun(const QString &window, QPoint corner) const
{
    const QRect client = m_session->clientGeometry(window);
    const QSize screen = m_session->screen();
    const QPoint clientCentred((screen.width() - client.width()) / 2, (screen.height() - client.height()) / 2);
    return (m_session->outerGeometry(window).topLeft() - corner).manhattanLength() <= 1
        || (QString(QTest::currentDataTag()).endsWith("-wayland") && client.topLeft() == clientCentred);
}

void TestDesktops::behavesAlike()
{
    QFETCH(XSession::WindowManager, windowManager);
    // GNOME has no X11 session from 49 on: its mutter runs only as a compositor.
    if (windowManager.command.contains("--x11") && !XSession::helpOf(windowManager.command.front()).contains("--x11"))
        QSKIP("this window manager has no X11 mode");
    m_session = std::make_unique<XSession>();
    QVERIFY2(m_session->start({1280, 1024}, windowManager), "the window manager did not start");
    // The very first run under the manager, closed again. It is placed by the
    // frame where the manager tells it before mapping; where it never does
    // (kwin, fluxbox, mutter from 48 on, which tells an empty frame), by
    // centre gravity, which cannot know which way the frame's odd pixel
    // falls. kwin, right after it starts, loads its decorations for the
    // first window it frames and tells an empty frame until then.
    QVERIFY2(startMirbel(), "no window titled Mirbel appeared");
    QVERIFY(XSession::eventually([&] { return m_session->frameExtents(m_main).top > 0; }));
    const QPoint firstRun = m_session->outerGeometry(m_main).topLeft();
    if (mayRoundTheOddPixel())
        QVERIFY2(placedAsFirstRun(m_main, formulaCorner(m_main)),
                 qPrintable(placesText({m_session->outerGeometry(m_main)})));
    else
        QCOMPARE(firstRun, formulaCorner(m_main));
    m_session->run("wmctrl", {"-i", "-c", m_main});
    QVERIFY(m_mirbel->waitForFinished(5000));

    // The main window appears where the formula puts it by its real frame,
    // and does not move from the moment it can first be seen.
    launchMirbel();
    const QList<QRect> mainPlaces = m_session->placesFromFirstView("Mirbel", 1000);
    QVERIFY2(mainPlaces.size() == 1, qPrintable(placesText(mainPlaces)));
    m_main = m_session->windowNamed("Mirbel");
    QVERIFY2(!m_main.isEmpty(), "no window titled Mirbel appeared");
    const QPoint mainFirst = m_session->outerGeometry(m_main).topLeft();
    QCOMPARE(mainFirst, formulaCorner(m_main));

    // So does the help window, with its client area and no task-list entry.
    m_session->key(m_main, "alt+n");
    m_session->run("xdotool", {"key", "--clearmodifiers", "n"});
    const QList<QRect> helpPlaces = m_session->placesFromFirstView("Nápověda", 1000);
    QVERIFY2(helpPlaces.size() == 1, qPrintable(placesText(helpPlaces)));
    const QString help = m_session->windowNamed("Nápověda");
    QVERIFY2(!help.isEmpty(), "the help command showed no help window");
    const QRect helpFirst = m_session->outerGeometry(help);
    QCOMPARE(helpFirst.topLeft(), formulaCorner(help));
    QCOMPARE(m_session->clientGeometry(help).size(), QSize(438, 343));
    QVERIFY2(m_session->netState(help).join(' ').contains("_NET_WM_STATE_SKIP_TASKBAR"), qPrintable(m_session->netState(help).join(' ')));

    // The main window, activated once the help window is up, keeps the focus.
    m_session->run("xdotool", {"windowactivate", "--sync", m_main});
    QTest::qWait(2000);
    QCOMPARE(m_session->activeWindow(), m_main);

    // Hide and show again, three times: the same place and size.
    for (int pair = 0; pair < 3; ++pair) {
        toggleHelp();
        QVERIFY(XSession::eventually([&] { return !m_session->isViewable(help) && !m_session->isListed(help); }));
        toggleHelp();
        QVERIFY(XSession::eventually([&] { return m_session->isViewable(help); }));
        QCOMPARE(m_session->outerGeometry(help), helpFirst);
    }

    // Maximized, hidden and shown again: still maximized, and once restored,
    // at its first place and size.
    m_session->run("wmctrl", {"-i", "-r", help, "-b", "add,maximized_vert,maximized_horz"});
    const auto maximized = [&] {
        const QString state = m_session->netState(help).join(' ');
        return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
    };
    QVERIFY(XSession::eventually(maximized));
    toggleHelp();
    QVERIFY(XSession::eventually([&] { return !m_session->isViewable(help) && !m_session->isListed(help); }));
    toggleHelp();
    QVERIFY(XSession::eventually([&] { return m_session->isViewable(help); }));
    QVERIFY2(XSession::eventually(maximized), "the help window came back not maximized");
    m_session->run("wmctrl", {"-i", "-r", help, "-b", "remove,maximized_vert,maximized_horz"});
    QVERIFY2(XSession::eventually([&] { return m_session->outerGeometry(help) == helpFirst; }),
             qPrintable(placesText({helpFirst, m_session->outerGeometry(help)})));

    // Minimized by itself it has a task-list entry; hidden and shown again it
    // is still minimized, and the main window keeps the focus. A manager that
    // offers no minimizing for a window without an entry (mutter, metacity,
    // xfwm4) leaves this out.
    const QString allowed = m_session->run("xprop", {"-id", help, "_NET_WM_ALLOWED_ACTIONS"});
    if (allowed.contains("not found") || allowed.contains("_NET_WM_ACTION_MINIMIZE")) {
        verifyMinimizedAlone(help, helpFirst);
        if (QTest::currentTestFailed())
            return;
    } else {
        qInfo("%s offers no minimizing for the help window", QTest::currentDataTag());
    }

    // Minimizing the main window takes the help window along; restoring it
    // brings both back, with the focus in the main window.
    m_session->run("xdotool", {"windowminimize", "--sync", m_main});
    // (mutter keeps minimized windows mapped)
    QVERIFY(XSession::eventually([&] { return m_session->isIconic(m_main) && (m_session->isIconic(help) || !m_session->isViewable(help)); }));
    m_session->run("xdotool", {"windowactivate", m_main});
    QVERIFY2(XSession::eventually([&] { return m_session->isViewable(m_main) && m_session->isViewable(help) && !m_session->isIconic(help); }),
             "restoring the main window did not bring the help window back");
    QVERIFY2(XSession::eventually([&] { return m_session->activeWindow() == m_main; }),
             qPrintable(QString("active %1, main %2, help %3").arg(m_session->activeWindow(), m_main, help)));
    // openbox animates the restore by moving the frame.
    QVERIFY(XSession::eventually([&] { return m_session->outerGeometry(help) == helpFirst; }));
    QVERIFY(XSession::eventually([&] { return m_session->outerGeometry(m_main).topLeft() == mainFirst; }));

    // Closing the main window as its title bar's close button does ends the
    // program with exit code 0.
    m_session->run("wmctrl", {"-i", "-c", m_main});
    QVERIFY(m_mirbel->waitForFinished(5000));
    QCOMPARE(m_mirbel->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_mirbel->exitCode(), 0);

    // An empty frame kept from a manager still starting counts as none: the
    // window is placed as on a first run, at once.
    forgetFrames();
    launchMirbel();
    const QList<QRect> againPlaces = m_session->placesFromFirstView("Mirbel", 1000);
    QVERIFY2(againPlaces.size() == 1, qPrintable(placesText(againPlaces)));
    m_main = m_session->windowNamed("Mirbel");
    QVERIFY(!m_main.isEmpty());
    if (mayRoundTheOddPixel())
        QVERIFY2(placedAsFirstRun(m_main, mainFirst), qPrintable(placesText({m_session->outerGeometry(m_main)})));
    else
        QCOMPARE(m_session->outerGeometry(m_main).topLeft(), mainFirst);
    verifyNoHandlerRanGrabbed();
}

// Makes every frame the program keeps an empty one.
void TestDesktops::forgetFrames() const
{
    QFile frames(XSession::frameMemoryPath(m_session->environment()));
    QVERIFY(frames.open(QIODevice::ReadOnly));
    const QString kept = QString::fromUtf8(frames.readAll());
    frames.close();
    QVERIFY(kept.contains('\t'));
    QVERIFY(frames.open(QIODevice::WriteOnly | QIODevice::Truncate));
    frames.write(QString(kept).replace(QRegularExpression("\t[^\n]*"), "\t0 0 0 0").toUtf8());
}

void TestDesktops::verifyMinimizedAlone(const QString &help, const QRect &helpFirst)
{
    m_session->run("xdotool", {"windowminimize", "--sync", help});
    QVERIFY(XSession::eventually([&] { return m_session->isIconic(help); }));
    QVERIFY(XSession::eventually([&] { return !m_session->netState(help).join(' ').contains("SKIP_TASKBAR"); }));
    toggleHelp();
    QVERIFY(XSession::eventually([&] { return !m_session->isListed(help); }));
    toggleHelp();
    QVERIFY2(XSession::eventually([&] { return m_session->isListed(help) && m_session->isIconic(help); }), "the help window came back not minimized");
    QTest::qWait(300);
    QVERIFY(!m_session->isViewable(help));
    QCOMPARE(m_session->activeWindow(), m_main);
    m_session->run("xdotool", {"windowactivate", help});
    QVERIFY(XSession::eventually([&] { return m_session->isViewable(help) && !m_session->isIconic(help); }));
    QVERIFY(XSession::eventually([&] { return m_session->netState(help).join(' ').contains("SKIP_TASKBAR"); }));
    // Some managers animate the restore.
    QVERIFY(XSession::eventually([&] { return m_session->outerGeometry(help) == helpFirst; }));
}

void TestDesktops::waylandSession_data()
{
    QTest::addColumn<bool>("xwayland");
    QTest::newRow("weston with XWayland") << true;
    QTest::newRow("weston without XWayland") << false;
}

// Under a Wayland session Mirbel runs through XWayland; where the session
// has none (and Qt's Wayland platform is not installed) it says so and ends.
void TestDesktops::waylandSession()
{
    QFETCH(bool, xwayland);
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    XSession::useHome(environment, runtime.path());
    const QString log = runtime.filePath("weston.log");
    QStringList arguments{"--backend=headless-backend.so", "--socket=wayland-mirbel", "--log=" + log};
    if (xwayland)
        arguments << "--xwayland";
    QProcess weston;
    weston.setProcessEnvironment(environment);
    weston.start("weston", arguments);
    QVERIFY(weston.waitForStarted());
    QVERIFY(XSession::eventually([&] { return QFile::exists(runtime.filePath("wayland-mirbel")); }));

    environment.insert("WAYLAND_DISPLAY", "wayland-mirbel");
    environment.insert("XDG_SESSION_TYPE", "wayland");
    if (xwayland) {
        QString display;
        QVERIFY(XSession::eventually([&] {
            QFile file(log);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            display = QRegularExpression("xserver listening on display (:\\d+)").match(file.readAll()).captured(1);
            return !display.isEmpty();
        }));
        environment.insert("DISPLAY", display);
    }
    QProcess mirbel;
    mirbel.setProcessEnvironment(environment);
    mirbel.start(MIRBEL_EXECUTABLE, {});
    if (xwayland) {
        QProcess tree;
        tree.setProcessEnvironment(environment);
        QVERIFY2(XSession::eventually([&] {
                     tree.start("xwininfo", {"-root", "-tree"});
                     tree.waitForFinished();
                     return tree.readAllStandardOutput().contains("\"Mirbel\": (\"mirbel\" \"cz.mirbel.Mirbel\")");
                 }),
                 "the main window did not appear on the session's X server");
        QCOMPARE(mirbel.state(), QProcess::Running);
        mirbel.terminate();
        mirbel.waitForFinished();
    } else if (QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms")
                   .entryList({"libqwayland*"})
                   .isEmpty()) {
        QVERIFY(mirbel.waitForFinished(10000));
        QCOMPARE(mirbel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(mirbel.exitCode(), 1);
        QVERIFY(mirbel.readAllStandardError().startsWith("mirbel: this Wayland session has no X server"));
    } else {
        // Where Qt's Wayland platform is installed, it runs natively.
        QVERIFY2(!mirbel.waitForFinished(3000), mirbel.readAllStandardError().constData());
        mirbel.terminate();
        mirbel.waitForFinished();
    }
    weston.terminate();
    weston.waitForFinished();
}

QTEST_GUILESS_MAIN(TestDesktops)
#include "tst_desktops.moc"
