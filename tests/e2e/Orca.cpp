#include "Orca.h"

#include "ProcessorTime.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <signal.h>
#include <unistd.h>

namespace {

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

Orca::Orca(const XSession &session)
    : m_session(session)
{
}

Orca::~Orca()
{
    if (m_unshare.state() != QProcess::NotRunning) {
        m_unshare.kill();
        m_unshare.waitForFinished();
    }
}

QString Orca::start()
{
    m_accessibilityBus =
        m_session
            .run("dbus-send",
                 {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"})
            .section('"', 1, 1);
    if (m_accessibilityBus.isEmpty())
        return "no accessibility bus";
    const QString home = m_session.environment().value("HOME");
    m_unshare.setProcessEnvironment(m_session.environment());
    m_unshare.setStandardOutputFile(home + "/orca.out");
    m_unshare.setProcessChannelMode(QProcess::MergedChannels);
    // No --replace: that would kill a screen reader the developer runs.
    m_unshare.start("unshare", InOwnPidNamespace({"orca", "--debug-file=" + home + "/orca.log"}));
    if (!m_unshare.waitForStarted())
        return "unshare did not start";
    // Orca may take many seconds to start on a busy machine.
    const QDeadlineTimer deadline(30000);
    while (m_unshare.state() == QProcess::Running && !isListening() && !deadline.hasExpired())
        QTest::qWait(200);
    if (m_unshare.state() != QProcess::Running || !isListening())
        return "Orca is not listening. " + output();
    return {};
}

// Orca registers all its event listeners at once, when it is ready; the
// registry lists them by their D-Bus names.
bool Orca::isListening() const
{
    return m_session
        .run("dbus-send",
             {"--bus=" + m_accessibilityBus, "--print-reply", "--dest=org.a11y.atspi.Registry",
              "/org/a11y/atspi/registry", "org.a11y.atspi.Registry.GetRegisteredEvents"})
        .contains("Object:StateChanged");
}

// Orca itself, the first process of its namespace.
qint64 Orca::orcaItself() const
{
    return ChildProcesses(m_unshare.processId()).value(0);
}

int Orca::press(const QStringList &xdotool, int settleMs)
{
    m_presses.append({QTime::currentTime(), xdotool.join(' ')});
    m_session.run("xdotool", xdotool);
    settle(settleMs);
    return int(m_presses.size()) - 1;
}

// On a busy machine the program and Orca may take longer than the settling
// time to handle a key: what Orca says then must not be taken for what it
// says after the next. Both are done once neither uses the processor.
void Orca::settle(int ms) const
{
    QTest::qWait(ms);
    auto used = [this] { return ProcessorTicks(orcaItself()) + ProcessorTicks(m_program); };
    for (int look = 0; look < 30; ++look) {
        const qint64 before = used();
        QTest::qWait(300);
        if (used() == before)
            return;
    }
}

bool Orca::stop()
{
    // Orca writes its log out when it ends. It handles the signal only when an
    // event wakes it, such as a key that reaches it through the program. The
    // signal goes to Orca itself, not to unshare.
    if (const qint64 orca = orcaItself())
        ::kill(pid_t(orca), SIGTERM);
    for (int nudge = 0; nudge < 20 && !m_unshare.waitForFinished(500); ++nudge)
        m_session.run("xdotool", {"key", "shift"});

    QFile log(m_session.environment().value("HOME") + "/orca.log");
    if (!log.open(QIODevice::ReadOnly))
        return false;
    // Orca 48 writes a space and its voice's settings after the text; a text
    // that ends a line of a text box goes on, indented, on the log's next line.
    const QRegularExpression start(R"(^(\d\d:\d\d:\d\d\.\d{3})\d* - SPEECH OUTPUT: '(.*)$)");
    const QRegularExpression end(R"(^(.*)'(\s*\{.*\})?\s*$)");
    m_spoken.clear();
    const QList<QByteArray> lines = log.readAll().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch started = start.match(QString::fromUtf8(lines[i]));
        if (!started.hasMatch())
            continue;
        QString text = started.captured(2);
        while (!end.match(text).hasMatch() && i + 1 < lines.size())
            text += ' ' + QString::fromUtf8(lines[++i]).trimmed();
        m_spoken.append({QTime::fromString(started.captured(1), "hh:mm:ss.zzz"), end.match(text).captured(1).trimmed()});
    }
    return !m_spoken.isEmpty();
}

// Orca 43 and 48 end each utterance with a full stop, Orca 51 does not.
QString Orca::saidAfter(int press) const
{
    QStringList said;
    const QTime from = press < 0 ? QTime(0, 0) : m_presses[press].at;
    const QTime to = press + 1 < m_presses.size() ? m_presses[press + 1].at : QTime(23, 59, 59, 999);
    for (const Utterance &utterance : m_spoken)
        if (utterance.at >= from && utterance.at < to)
            said << utterance.text;
    static const QRegularExpression stop(R"(\.(?=\s|$))");
    return said.join(' ').replace(stop, QString()).simplified();
}

bool Orca::heard(int press, const QStringList &facts) const
{
    for (const QString &fact : facts) {
        if (!QRegularExpression(fact).match(saidAfter(press)).hasMatch()) {
            qWarning("after press %d Orca did not say /%s/; it said:\n%s", press, qPrintable(fact),
                     qPrintable(transcript()));
            return false;
        }
    }
    return true;
}

QString Orca::transcript() const
{
    QString transcript;
    for (int press = -1; press < m_presses.size(); ++press)
        transcript +=
            QString("%1 %2: %3\n").arg(press).arg(press < 0 ? "start" : m_presses[press].keys, saidAfter(press));
    return transcript;
}

QString Orca::output() const
{
    const QString home = m_session.environment().value("HOME");
    return QString::fromUtf8("What Orca printed:\n" + Tail(home + "/orca.out", 40) + "\nthe end of its debug log:\n"
                             + Tail(home + "/orca.log", 40));
}

QString Orca::words(const QString &pattern)
{
    return QString(R"((?<!\S)(?:%1)(?!\S))").arg(pattern);
}
