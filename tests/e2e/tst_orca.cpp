#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <memory>

#include <xkbcommon/xkbcommon-keysyms.h>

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

// Processor time, in clock ticks, that a process has used so far.
qint64 ProcessorTicks(qint64 pid)
{
    QFile file(QString("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's name, which may hold blanks: utime and
    // stime are the 12th and 13th.
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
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
    qint64 orcaProcess() const;
    void waitUntilQuiet();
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
    waitUntilQuiet();
    return int(m_presses.size()) - 1;
}

// Orca itself, the first process of its namespace.
qint64 TestOrca::orcaProcess() const
{
    return Tail(QString("/proc/%1/task/%1/children").arg(m_orca.processId()), 1).split(' ').value(0).toLongLong();
}

// On a busy machine the program and Orca may take longer than the settling
// time to handle a key: what Orca says then must not be taken for what it
// says after the next. Both are done once neither uses the processor.
void TestOrca::waitUntilQuiet()
{
    auto used = [this] { return ProcessorTicks(orcaProcess()) + ProcessorTicks(m_mirbel->processId()); };
    for (int look = 0; look < 30; ++look) {
        const qint64 before = used();
        QTest::qWait(300);
        if (used() == before)
            return;
    }
}

QList<Utterance> TestOrca::stopOrcaAndReadWhatItSaid()
{
    // Orca writes its log out when it ends. It handles the signal only when an
    // event wakes it, such as a key that reaches it through the program. The
    // signal goes to Orca itself, not to unshare.
    const pid_t orca = pid_t(orcaProcess());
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
    const QString leftClick = m_session.keyWithoutModifiers(XKB_KEY_KP_Divide);
    QVERIFY2(!leftClick.isEmpty(), "the keymap has no KP_Divide");
    const int firstClick = press(leftClick, 6000);
    const int secondClick = press(leftClick, 6000);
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

    // What was spoken from one press until the next, as words: Orca 43 and
    // 48 end each utterance with a full stop, Orca 51 does not.
    auto saidAfter = [&](int press) {
        QStringList said;
        const QTime from = press < 0 ? QTime(0, 0) : m_presses[press].at;
        const QTime to = press + 1 < m_presses.size() ? m_presses[press + 1].at : QTime(23, 59, 59, 999);
        for (const Utterance &utterance : spoken)
            if (utterance.at >= from && utterance.at < to)
                said << utterance.text;
        static const QRegularExpression stop(R"(\.(?=\s|$))");
        return said.join(' ').replace(stop, QString()).simplified();
    };
    QString transcript;
    for (int press = -1; press < m_presses.size(); ++press)
        transcript += QString("%1 %2: %3\n").arg(press).arg(press < 0 ? "start" : m_presses[press].keys, saidAfter(press));
    // Kept beside the test's other pictures of a run.
    QFile kept("orca-transcript.txt");
    if (kept.open(QIODevice::WriteOnly | QIODevice::Truncate))
        kept.write(transcript.toUtf8());
    // Each fact a pattern that must be found in what was said after the
    // press, in whatever order and words around it each Orca has.
    auto heard = [&](int press, const QStringList &facts) {
        for (const QString &fact : facts) {
            if (!QRegularExpression(fact).match(saidAfter(press)).hasMatch()) {
                qWarning("after press %d Orca did not say /%s/; it said:\n%s", press, qPrintable(fact),
                         qPrintable(transcript));
                return false;
            }
        }
        return true;
    };
    // Words said as such, not as part of others ("1" is not in "1k4").
    auto words = [](const QString &pattern) { return QString(R"((?<!\S)(?:%1)(?!\S))").arg(pattern); };

    // The current cell with its row.
    QVERIFY(heard(-1, {words("1k4 1k6 1k8")}));
    // Number fields are spin buttons that speak every new value.
    QVERIFY(heard(toModifier, {words("Modifikátor"), words("spin button"), words("0")}));
    QVERIFY(heard(up, {"^1$"}));
    QVERIFY(heard(toReset, {words("Reset"), words("button")}));
    QVERIFY(heard(toAddBox, {words("Sčítat s předchozím výsledkem"), words("check box"), words("not checked")}));
    QVERIFY(heard(toSides, {words("Počet stěn vlastní kostky"), words("spin button"), words("12")}));
    QVERIFY(heard(down, {"^10$"}));
    // Coming back, the table names the cell it has the focus on; moving
    // across columns tells the column's header and the cell, not the row.
    QVERIFY(heard(toTable, {words("1k4")}));
    QVERIFY(heard(right, {words("k6"), words("column header"), words("1k6")}));
    QVERIFY(!saidAfter(right).contains("1k8"));
    QVERIFY(heard(toRow2, {words("2k4 2k6 2k8")}));
    QVERIFY(!saidAfter(toRow2).contains("selected"));
    // Each click rolls 2k6 with the modifier 1, and the total is spoken; the
    // focus stays on 2k6, so the second click rolls it again, and nothing
    // of the table (a header) is said in its place.
    const QRegularExpression total(words("[3-9]|1[0-3]"));
    QVERIFY(heard(firstClick, {total.pattern()}));
    QVERIFY(heard(secondClick, {total.pattern()}));
    QVERIFY(!saidAfter(firstClick).contains("header") && !saidAfter(secondClick).contains("header"));
    // The status bar holds the last total, not an earlier one.
    const QString lastTotal = total.match(saidAfter(secondClick)).captured().trimmed();
    QVERIFY(heard(statusBar, {words(lastTotal), words("status ?bar")}));
    QVERIFY(heard(backToReset, {words("Reset"), words("button")}));
    QVERIFY(heard(reset, {words("Hod")}));
    // The help window and its text.
    QVERIFY(heard(helpMenu, {words("Nápověda")}));
    QVERIFY(heard(help, {words("Text nápovědy"), words("read only text"), words("Nápověda k Mirbel")}));

    m_session.run("wmctrl", {"-c", "Mirbel"});
    QVERIFY(m_mirbel->waitForFinished(5000));
    QCOMPARE(m_mirbel->exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestOrca)
#include "tst_orca.moc"
