#include "RunTool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <list>

#include <signal.h>
#include <unistd.h>

namespace {

// Each run lives in a mount namespace of the test's own, with a scratch
// /dev/shm holding a canary in place of the machine's, and a process that
// keeps the namespace after the run, so that what the run leaves mounted can
// be seen and nothing of the machine's is at stake. The keeper is in a
// process group of its own, so that it outlives the run's being killed.
const char *const Sandbox = R"(
mount -t tmpfs scratch /dev/shm && touch /dev/shm/canary || exit 99
setsid sleep 100000 < /dev/null > /dev/null 2>&1 &
echo $! > "$KEEPER"
exec "$@"
)";

// A pid of 0 or 1 would signal the test's own process group or every
// process it may signal.
void Kill(pid_t pid)
{
    if (pid > 1)
        ::kill(pid, SIGKILL);
}

} // namespace

// scripts/in-debian as a careful user meets it: interrupted, run twice at
// once, misused, or cut off from the archive. Its roots are made in a cache
// of the test's own.
class TestInDebian : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void refusedBeforeAnythingIsMade_data();
    void refusedBeforeAnythingIsMade();
    void debianRootRefusesMisplacedOptions_data();
    void debianRootRefusesMisplacedOptions();
    void killedWhileMakingTheRoot();
    void killedWhileAptRuns();
    void debianRootKilledWhileMade();
    void interruptedDpkgIsMended();
    void secondRunWaitsForTheFirst();
    void unreachableArchiveStopsTheRun();
    void expiredArchiveTrustedOnlyWhenAsked();

private:
    struct Run {
        std::unique_ptr<QProcess> process;
        QString keeper; // the pid of the process keeping its namespace
    };
    // Runs a command of the tree (a script and its arguments) in the sandbox.
    Run start(const QStringList &command, const QStringList &sandbox = {});
    Run startInDebian(const QStringList &arguments) { return start(QStringList{"scripts/in-debian"} + m_trust + arguments); }
    ToolResult finish(Run &run);
    ToolResult inDebian(const QStringList &arguments, const QStringList &sandbox = {});
    void waitForOutput(Run &run, const QString &text);
    // What the run's namespace holds mounted in the cache, and whether its
    // /dev/shm still has the canary.
    QStringList mountsInCache(const Run &run) const;
    bool canaryAlive(const Run &run) const;
    QStringList cacheListing() const;
    void endKeeper(Run &run);
    // Kills the run's process group, as CI ends a job; false if it had ended.
    static bool killGroup(Run &run);

    QTemporaryDir m_work;
    QString m_cache;
    QString m_release;
    QString m_partial; // where a root is made
    QStringList m_trust; // the roots trust the archive as this system does
    std::list<Run> m_runs; // those a test function started and left
    int m_started = 0;
};

void TestInDebian::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("scripts/in-debian runs as root");
    QVERIFY(m_work.isValid());
    // Removed by rm --one-file-system at the end, never across a mount.
    m_work.setAutoRemove(false);
    m_cache = m_work.filePath("cache");
    const ToolResult suite = RunTool(SOURCE_DIR "/scripts/debian-mirror", {"--suite"});
    QCOMPARE(suite.exitCode, 0);
    m_release = suite.output.trimmed();
    const ToolResult arch = RunTool("dpkg", {"--print-architecture"});
    QCOMPARE(arch.exitCode, 0);
    m_partial = m_cache + "/mirbel/roots/" + m_release + "-" + arch.output.trimmed() + ".partial";
    m_trust = TrustAsThisSystem();
    QVERIFY(QDir().mkpath(SOURCE_DIR "/build"));
}

void TestInDebian::cleanupTestCase()
{
    if (m_work.isValid() && !m_cache.isEmpty())
        RunTool("rm", {"-rf", "--one-file-system", m_work.path()});
}

void TestInDebian::cleanup()
{
    for (Run &run : m_runs) {
        if (run.process->state() != QProcess::NotRunning) {
            killGroup(run);
        }
        endKeeper(run);
    }
    m_runs.clear();
}

TestInDebian::Run TestInDebian::start(const QStringList &command, const QStringList &sandbox)
{
    Run run{std::make_unique<QProcess>(), m_work.filePath(QString("keeper-%1").arg(m_started++))};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CACHE_HOME", m_cache);
    environment.insert("KEEPER", run.keeper);
    run.process->setProcessEnvironment(environment);
    run.process->setWorkingDirectory(SOURCE_DIR);
    // A process group of its own, to be killed as a whole as a terminal or CI would.
    run.process->start("setsid", QStringList{"unshare", "--mount", "--propagation", "private"} + sandbox
                                     + QStringList{"bash", "-c", Sandbox, "bash"} + command);
    run.process->waitForStarted();
    return run;
}

ToolResult TestInDebian::finish(Run &run)
{
    run.process->waitForFinished(600000);
    return {run.process->exitStatus() == QProcess::NormalExit ? run.process->exitCode() : -1,
            QString::fromUtf8(run.process->readAllStandardOutput() + run.process->readAllStandardError())};
}

ToolResult TestInDebian::inDebian(const QStringList &arguments, const QStringList &sandbox)
{
    Run run = start(QStringList{"scripts/in-debian"} + m_trust + arguments, sandbox);
    const ToolResult result = finish(run);
    [&] { QVERIFY2(canaryAlive(run), qPrintable(result.output)); }();
    endKeeper(run);
    return result;
}

void TestInDebian::waitForOutput(Run &run, const QString &text)
{
    QByteArray seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen += run.process->readAllStandardError()).contains(text.toUtf8())
                                 || run.process->state() == QProcess::NotRunning,
                             300000);
    QVERIFY2(seen.contains(text.toUtf8()), seen.constData());
}

QStringList TestInDebian::mountsInCache(const Run &run) const
{
    QFile keeper(run.keeper);
    QFile mounts;
    if (keeper.open(QIODevice::ReadOnly))
        mounts.setFileName("/proc/" + keeper.readAll().trimmed() + "/mountinfo");
    if (!mounts.open(QIODevice::ReadOnly))
        return {"(the namespace's mounts cannot be read)"};
    QStringList inCache;
    for (const QByteArray &line : mounts.readAll().split('\n'))
        if (line.split(' ').value(4).startsWith(m_cache.toUtf8()))
            inCache << QString::fromUtf8(line);
    return inCache;
}

bool TestInDebian::canaryAlive(const Run &run) const
{
    QFile keeper(run.keeper);
    return keeper.open(QIODevice::ReadOnly)
           && QFile::exists("/proc/" + keeper.readAll().trimmed() + "/root/dev/shm/canary");
}

// What the cache holds, to its roots' names.
QStringList TestInDebian::cacheListing() const
{
    QStringList listing;
    QDirIterator it(m_cache, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.count('/') <= m_cache.count('/') + 3)
            listing << path;
    }
    listing.sort();
    return listing;
}

bool TestInDebian::killGroup(Run &run)
{
    const pid_t group = pid_t(run.process->processId());
    if (run.process->state() == QProcess::NotRunning || group <= 1)
        return false;
    ::kill(-group, SIGKILL);
    run.process->waitForFinished();
    return true;
}

void TestInDebian::endKeeper(Run &run)
{
    QFile keeper(run.keeper);
    if (keeper.open(QIODevice::ReadOnly))
        Kill(keeper.readAll().trimmed().toInt());
    QFile::remove(run.keeper);
}

void TestInDebian::refusedBeforeAnythingIsMade_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("a release name that climbs") << QStringList{"../../../victim", "true"}
                                                << "is not the name of a Debian release";
    QTest::newRow("--output outside the tree") << QStringList{"--output", "OUTSIDE", "RELEASE", "true"}
                                               << "--output names a folder outside the tree";
    QTest::newRow("--output through a link out of the tree")
        << QStringList{"--output", "build/LINK/made", "RELEASE", "true"} << "--output names a folder outside the tree";
    QTest::newRow("--output without a value") << QStringList{"--output"} << "usage: scripts/in-debian";
    QTest::newRow("an unknown option") << QStringList{"--bogus", "RELEASE", "true"} << "usage: scripts/in-debian";
    QTest::newRow("--output given an option") << QStringList{"--output", "--trust-expired", "RELEASE", "true"}
                                              << "usage: scripts/in-debian";
    QTest::newRow("an option after the release") << QStringList{"RELEASE", "--stale", "true"}
                                                 << "usage: scripts/in-debian";
    QTest::newRow("no command") << QStringList{"RELEASE"} << "usage: scripts/in-debian";
    QTest::newRow("a suite the archive does not have") << QStringList{"nosuchrelease", "true"}
                                                       << "has no suite \"nosuchrelease\"";
}

void TestInDebian::refusedBeforeAnythingIsMade()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString outside = m_work.filePath("outside");
    const QString link = QString(SOURCE_DIR "/build/") + QFileInfo(m_work.path()).fileName();
    QVERIFY(QFile::link(m_work.path(), link));
    arguments.replaceInStrings("OUTSIDE", outside)
        .replaceInStrings("LINK", QFileInfo(link).fileName())
        .replaceInStrings("RELEASE", m_release);
    const QStringList cacheBefore = cacheListing();
    const ToolResult refused = inDebian(arguments);
    QFile::remove(link);
    QVERIFY2(refused.exitCode != 0, qPrintable(refused.output));
    QVERIFY2(refused.output.contains(message), qPrintable(refused.output));
    QCOMPARE(refused.output.trimmed().count('\n'), 0);
    QCOMPARE(cacheListing(), cacheBefore);
    QVERIFY(!QFileInfo::exists(outside));
    QVERIFY(!QFileInfo::exists(m_work.filePath("made")));
    QVERIFY2(!QFileInfo::exists(SOURCE_DIR "/--trust-expired"), "an option was made a folder of the tree");
}

void TestInDebian::debianRootRefusesMisplacedOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("an option after the release") << QStringList{"RELEASE", "--trust-expired"};
    QTest::newRow("an option it does not have") << QStringList{"--stale"};
    QTest::newRow("an option twice") << QStringList{"--trust-expired", "--trust-expired"};
    QTest::newRow("two releases") << QStringList{"RELEASE", "RELEASE"};
}

void TestInDebian::debianRootRefusesMisplacedOptions()
{
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings("RELEASE", m_release);
    const ToolResult refused = RunTool(SOURCE_DIR "/scripts/debian-root", arguments);
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.output.startsWith("usage: scripts/debian-root"), qPrintable(refused.output));
}

// Killed with its whole process group, as CI ends a job: nothing stays
// mounted, and the next run makes the root anew.
void TestInDebian::killedWhileMakingTheRoot()
{
    Run &run = m_runs.emplace_back(startInDebian({m_release, "true"}));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_partial + "/usr"), 120000);
    QTest::qWait(2000);
    QVERIFY2(killGroup(run), "the run ended before it could be killed");
    QTRY_COMPARE(mountsInCache(run), QStringList());
    QVERIFY(canaryAlive(run));

    const ToolResult again = inDebian({m_release, "sh", "-c", "echo made again"});
    QVERIFY2(again.exitCode == 0 && again.output.contains("made again"), qPrintable(again.output));
}

void TestInDebian::killedWhileAptRuns()
{
    Run &run = m_runs.emplace_back(startInDebian({m_release, "true"}));
    waitForOutput(run, "bringing " + m_release + " up to date");
    QTest::qWait(300);
    QVERIFY2(killGroup(run), "the run ended before it could be killed");
    QTRY_COMPARE(mountsInCache(run), QStringList());

    const ToolResult again = inDebian({m_release, "dpkg", "--audit"});
    QVERIFY2(again.exitCode == 0, qPrintable(again.output));
}

// The package test's root, made by mmdebstrap in a namespace of its own.
void TestInDebian::debianRootKilledWhileMade()
{
    const QString trusting = m_trust.isEmpty() ? QString() : "-trusting-expired";
    const QString work =
        QFileInfo(m_partial).path() + "/." + QFileInfo(m_partial).completeBaseName() + trusting + ".work";
    Run &run = m_runs.emplace_back(start(QStringList{"scripts/debian-root"} + m_trust));
    QTRY_VERIFY_WITH_TIMEOUT(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() > 1, 120000);
    QTest::qWait(2000);
    QVERIFY2(killGroup(run), "the run ended before it could be killed");
    QTRY_COMPARE(mountsInCache(run), QStringList());
    QVERIFY(canaryAlive(run));

    Run again = start(QStringList{"scripts/debian-root"} + m_trust);
    const ToolResult made = finish(again);
    endKeeper(again);
    // Its output comes before its errors: the path is the first line.
    QVERIFY2(made.exitCode == 0 && made.output.section('\n', 0, 0).endsWith(".tar"), qPrintable(made.output));
    QVERIFY(!QFileInfo::exists(work));
}

// What a dpkg killed amid its work leaves: a journal with a package half
// configured, after which apt refuses to work until dpkg is run again.
void TestInDebian::interruptedDpkgIsMended()
{
    const ToolResult broken = inDebian(
        {m_release, "sh", "-c",
         "awk '/^Package: ca-certificates$/,/^$/' /var/lib/dpkg/status"
         " | sed 's/^Status: install ok installed/Status: install ok half-configured/' > /var/lib/dpkg/updates/0000"
         " && apt-get check"});
    QVERIFY2(broken.output.contains("dpkg was interrupted"), qPrintable(broken.output));

    const ToolResult mended = inDebian({m_release, "sh", "-c", "dpkg --audit && apt-get check -qq && echo sound"});
    QVERIFY2(mended.exitCode == 0 && mended.output.contains("sound"), qPrintable(mended.output));
}

// The second run waits, then works on a copy of the tree of its own.
void TestInDebian::secondRunWaitsForTheFirst()
{
    Run &first = m_runs.emplace_back(
        startInDebian({m_release, "sh", "-c", "echo first > /src/mirbel/marker; sleep 4; cat /src/mirbel/marker"}));
    waitForOutput(first, "bringing " + m_release + " up to date");
    const ToolResult second = inDebian({m_release, "sh", "-c", "test ! -e /src/mirbel/marker && echo own copy"});
    const ToolResult firstResult = finish(first);
    QVERIFY2(firstResult.exitCode == 0 && firstResult.output.contains("first"), qPrintable(firstResult.output));
    QVERIFY2(second.exitCode == 0 && second.output.contains("own copy"), qPrintable(second.output));
    QVERIFY2(second.output.contains("another run holds the root of " + m_release + "; waiting"),
             qPrintable(second.output));
}

// Without a network the root is not brought up to date, and the command
// runs on it as it is only when asked to.
void TestInDebian::unreachableArchiveStopsTheRun()
{
    const QStringList noNetwork{"--net"};
    const ToolResult stopped = inDebian({m_release, "echo", "ran"}, noNetwork);
    QCOMPARE(stopped.exitCode, 1);
    QVERIFY2(stopped.output.contains("the archive cannot be reached"), qPrintable(stopped.output));
    QVERIFY(!stopped.output.contains("ran\n"));

    const ToolResult stale = inDebian({"--stale", m_release, "echo", "ran"}, noNetwork);
    QVERIFY2(stale.exitCode == 0 && stale.output.contains("ran\n"), qPrintable(stale.output));
}

// The trust asked for one run is gone at the next: the root keeps nothing
// that would let a later run take an outdated archive unasked. An archive
// that is past its Valid-Until then stops the run, saying how to go on.
void TestInDebian::expiredArchiveTrustedOnlyWhenAsked()
{
    const QStringList askApt{"apt-config", "shell", "trusted", "Acquire::Check-Valid-Until"};
    Run run = start(QStringList{"scripts/in-debian", "--trust-expired", m_release} + askApt);
    const ToolResult asked = finish(run);
    endKeeper(run);
    QVERIFY2(asked.exitCode == 0 && asked.output.contains("trusted='false'"), qPrintable(asked.output));
    QCOMPARE(asked.output.count("past its Valid-Until"), 1);

    run = start(QStringList{"scripts/in-debian", m_release} + askApt);
    const ToolResult unasked = finish(run);
    endKeeper(run);
    QVERIFY2(!unasked.output.contains("trusted="), qPrintable(unasked.output));
    QVERIFY2(unasked.exitCode == 0 || unasked.output.contains("past its Valid-Until (--trust-expired accepts it)"),
             qPrintable(unasked.output));
}

QTEST_GUILESS_MAIN(TestInDebian)
#include "tst_indebian.moc"
