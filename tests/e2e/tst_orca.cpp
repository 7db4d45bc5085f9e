#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <memory>

#include <signal.h>
#include <unistd.h>

namespace {

struct Utterance {
    QTime at;
    QString text;
};

// What Orca would have spoken, from its debug log.
QList<Utterance> SpokenIn(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Orca 48 writes a space and its voice's settings after the text.
    const QRegularExpression speech(R"(^(\d\d:\d\d:\d\d\.\d{3})\d* - SPEECH OUTPUT: '(.*)'(\s*\{.*\})?\s*$)");
    QList<Utterance> spoken;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = speech.match(QString::fromUtf8(line));
        if (match.hasMatch())
            spoken.append({QTime::fromString(match.captured(1), "hh:mm:ss.zzz"), match.captured(2).trimmed()});
    }
    return spoken;
}

QByteArray Tail(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(no " + path.toUtf8() + ")\n";
    const QList<QByteArray> all = file.readAll().split('\n');
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join('\n');
}

// Orca will not start while another Orca of the same user runs anywhere on
// the machine, which it looks for in the process list: in a pid namespace
// with a /proc of its own it sees only itself, and a screen reader the
// developer runs is neither seen nor disturbed. The namespace ends with the
// test: when unshare is killed, so is Orca, and with Orca whatever it started.
QStringList InOwnPidNamespace(const QStringList &command)
{
    QStringList unshare{"--pid", "--fork", "--mount-proc", "--kill-child"};
    if (::geteuid() != 0)
        unshare.prepend("--map-current-user");
    return unshare + command;
}

} // namespace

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
    bool orcaIsListening() const;
    QString home() const { return m_session.environment().value("HOME"); }
    QString whatOrcaSaid() const;
    void startAnotherOrca();
    // Presses keys as the user does, gives Orca time to speak and returns
    // the press's number.
    int press(const QStringList &xdotool, int settleMs = 1500);
    int press(const QString &keys, int settleMs = 1500) { return press({"key", keys}, settleMs); }
    QList<Utterance> stopOrcaAndReadWhatItSaid();

    XSession m_session;
    QString m_accessibilityBus;
    QProcess m_orca;
    QProcess m_anotherOrca;
    std::unique_ptr<QProcess> m_mirbel;
    struct Press {
        QTime at;
        QString keys;
    };
    QList<Press> m_presses;
};

void TestOrca::initTestCase()
{
    QVERIFY2(m_session.start({1280, 1024}), "Xvfb with openbox did not start");
    // The accessibility bus, started as a desktop session does.
    m_accessibilityBus = m_session
                             .run("dbus-send", {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                                "org.a11y.Bus.GetAddress"})
                             .section('"', 1, 1);
    QVERIFY2(!m_accessibilityBus.isEmpty(), "no accessibility bus");
}

void TestOrca::cleanupTestCase()
{
    for (QProcess *process : {m_mirbel.get(), &m_orca, &m_anotherOrca}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

// Orca registers all its event listeners at once, when it is ready; the
// registry lists them by their D-Bus names.
bool TestOrca::orcaIsListening() const
{
    return m_session
        .run("dbus-send", {"--bus=" + m_accessibilityBus, "--print-reply", "--dest=org.a11y.atspi.Registry",
                           "/org/a11y/atspi/registry", "org.a11y.atspi.Registry.GetRegisteredEvents"})
        .contains("Object:StateChanged");
}

QString TestOrca::whatOrcaSaid() const
{
    return QString::fromUtf8("What Orca printed:\n" + Tail(home() + "/orca.out", 40)
                             + "\nthe end of its debug log:\n" + Tail(home() + "/orca.log", 40));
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

int TestOrca::press(const QStringList &xdotool, int settleMs)
{
    m_presses.append({QTime::currentTime(), xdotool.join(' ')});
    m_session.run("xdotool", xdotool);
    QTest::qWait(settleMs);
    return int(m_presses.size()) - 1;
}

QList<Utterance> TestOrca::stopOrcaAndReadWhatItSaid()
{
    // Orca writes its log out when it ends. It handles the signal only when an
    // event wakes it, such as a key that reaches it through the program. The
    // signal goes to Orca itself, the first process of its namespace.
    const QByteArray children = Tail(QString("/proc/%1/task/%1/children").arg(m_orca.processId()), 1);
    const pid_t orca = children.split(' ').value(0).toInt();
    if (orca > 0)
        ::kill(orca, SIGTERM);
    for (int nudge = 0; nudge < 20 && !m_orca.waitForFinished(500); ++nudge)
        m_session.run("xdotool", {"key", "shift"});
    return SpokenIn(home() + "/orca.log");
}

void TestOrca::everyControlAndEveryTotalIsSpoken()
{
    startAnotherOrca();
    m_orca.setProcessEnvironment(m_session.environment());
    m_orca.setStandardOutputFile(home() + "/orca.out");
    m_orca.setProcessChannelMode(QProcess::MergedChannels);
    // No --replace: that would kill a screen reader the developer runs.
    m_orca.start("unshare", InOwnPidNamespace({"orca", "--debug-file=" + home() + "/orca.log"}));
    QVERIFY(m_orca.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(orcaIsListening() || m_orca.state() == QProcess::NotRunning,
                              qPrintable(whatOrcaSaid()), 30000);
    QVERIFY2(m_orca.state() == QProcess::Running, qPrintable(whatOrcaSaid()));

    // Accessibility comes on because a screen reader runs, as on a desktop.
    m_mirbel = m_session.launch(MIRBEL_EXECUTABLE);
    const QString main = m_session.windowNamed("Mirbel");
    QVERIFY(!main.isEmpty());
    m_session.run("xdotool", {"windowactivate", "--sync", main});
    QTest::qWait(3000);

    const int toModifier = press("Tab");
    const int up = press("Up");
    const int toReset = press("Tab");
    const int toAddBox = press("Tab");
    const int toSides = press("Tab");
    const int down = press("Down");
    const int toTable = press("Tab"); // on 1k4
    const int right = press("Right");
    const int toRow2 = press("Down");
    // Orca's left click on the object it has the focus on, twice; a click
    // takes Orca a few seconds under Xvfb.
    const int firstClick = press("KP_Divide", 6000);
    const int secondClick = press("KP_Divide", 6000);
    // Orca+KP_Enter twice reads the status bar.
    const int statusBar = press({"keydown", "Insert", "key", "--delay", "150", "KP_Enter", "KP_Enter", "keyup", "Insert"});
    press("shift+Tab"); // the custom die's sides
    press("shift+Tab"); // the add box
    const int backToReset = press("shift+Tab");
    const int reset = press("space", 2000);
    // Alt held a moment before N, as a person presses it: Qt's accessibility
    // bridge holds each key until the screen reader has seen it (up to
    // 100 ms), and an Alt that arrives after the N closes the menu it opened.
    const int helpMenu = press({"keydown", "alt", "sleep", "0.3", "key", "n", "keyup", "alt"});
    const int help = press("Return", 2500);
    const QList<Utterance> spoken = stopOrcaAndReadWhatItSaid();
    QVERIFY2(!spoken.isEmpty(), qPrintable("Orca's log holds no speech. " + whatOrcaSaid()));

    // What was spoken from one press until the next.
    auto saidAfter = [&](int press) {
        QStringList said;
        const QTime from = press < 0 ? QTime(0, 0) : m_presses[press].at;
        const QTime to = press + 1 < m_presses.size() ? m_presses[press + 1].at : QTime(23, 59, 59, 999);
        for (const Utterance &utterance : spoken)
            if (utterance.at >= from && utterance.at < to)
                said << utterance.text;
        return said.join(' ');
    };
    QString transcript;
    for (int press = -1; press < m_presses.size(); ++press)
        transcript += QString("%1 %2: %3\n").arg(press).arg(press < 0 ? "start" : m_presses[press].keys, saidAfter(press));
    // Kept beside the test's other pictures of a run.
    QFile kept("orca-transcript.txt");
    if (kept.open(QIODevice::WriteOnly | QIODevice::Truncate))
        kept.write(transcript.toUtf8());
    auto heard = [&](int press, const QString &pattern) {
        const bool found = QRegularExpression(pattern).match(saidAfter(press)).hasMatch();
        if (!found)
            qWarning("after press %d Orca did not say /%s/; it said:\n%s", press, qPrintable(pattern),
                     qPrintable(transcript));
        return found;
    };

    // The current cell with its row; Orca 43 tells the table's name and size
    // first, Orca 48 the row alone.
    QVERIFY(heard(-1, R"((?:Tabulka hodů\. table with 10 rows 7 columns |Mirbel frame )1k4\. 1k6\.)"));
    // Number fields are spin buttons that speak every new value (Orca 48
    // names the role before the value).
    QVERIFY(heard(toModifier, R"(Modifikátor (?:0 spin button|spin button 0)\.)"));
    QVERIFY(heard(up, "^1$"));
    QVERIFY(heard(toReset, R"(Reset (?:push )?button\.)"));
    QVERIFY(heard(toAddBox, R"(Sčítat s předchozím výsledkem check box not checked\.)"));
    QVERIFY(heard(toSides, R"(Počet stěn vlastní kostky (?:12 spin button|spin button 12)\.)"));
    QVERIFY(heard(down, "^10$"));
    // Coming back, the table names the cell it has the focus on; moving
    // across columns tells the column's header.
    QVERIFY(heard(toTable, R"((?:Tabulka hodů\. table with 10 rows 7 columns |tab )1k4\.)"));
    QVERIFY(heard(right, R"(^k6 column header 1k6\.$)"));
    QVERIFY(heard(toRow2, R"(^2k4\. 2k6\. 2k8\.)"));
    QVERIFY(!saidAfter(toRow2).contains("selected"));
    // Each click rolls 2k6 with the modifier 1, and the total is spoken (with
    // the result box's description where it is a notification shown); the
    // focus stays on 2k6, so the second click rolls it again.
    const QRegularExpression total(R"((?:^|\s)([3-9]|1[0-3])(?:\. Výsledek hodu\.|$))");
    QVERIFY(heard(firstClick, total.pattern()));
    QVERIFY(heard(secondClick, total.pattern()));
    QVERIFY(!saidAfter(firstClick).contains("header") && !saidAfter(secondClick).contains("header"));
    const QString lastTotal = total.match(saidAfter(secondClick)).captured(1);
    QVERIFY(heard(statusBar, QString(R"((?:^|\s)%1 status ?bar)").arg(lastTotal)));
    QVERIFY(heard(backToReset, R"(Reset (?:push )?button\.)"));
    QVERIFY(heard(reset, R"((?:^|\s)Hod(?:\. Výsledek hodu\.|$))"));
    // The help window and its text.
    QVERIFY(heard(helpMenu, "Nápověda"));
    QVERIFY(heard(help, R"(Text nápovědy read only text\. Nápověda k Mirbel\.)"));

    m_session.run("wmctrl", {"-c", "Mirbel"});
    QVERIFY(m_mirbel->waitForFinished(5000));
    QCOMPARE(m_mirbel->exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestOrca)
#include "tst_orca.moc"
