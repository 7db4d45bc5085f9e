// Runs Mirbel and the plain reference interleaved, each with the probe loaded,
// offscreen and under Xvfb with each common window manager and a session bus,
// and prints the medians, the ratios and their spread.
// Usage: bench_compare MIRBEL REFERENCE PROBE_LIBRARY [RUNS [MEASURE...] [MANAGER...]]
// The measures are startup, nomemory, hugememory, help, rolls and memory, the managers those of
// XSession::commonWindowManagers; without names, all of them. RUNS is 20 unless given.
#include "XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Findings = QMap<QString, double>;

qint64 MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Findings RunOnce(const QString &program, const QString &mode, QProcessEnvironment environment)
{
    environment.insert("MIRBEL_PROBE", mode);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = MonotonicNs();
    process.start(program, {});
    process.waitForFinished(10 * 60 * 1000);
    Findings findings;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2)
            findings[QString::fromLatin1(words[0])] = words[1].toDouble();
    }
    findings["startup-ms"] = (findings.value("first-frame-ns") - started) / 1e6;
    return findings;
}

double Quantile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, std::size_t(fraction * values.size()))];
}

// Both programs' findings, run by run; which of them goes first alternates.
struct Runs {
    std::vector<Findings> mirbel, reference;
};

Runs Interleaved(const QStringList &programs, const QString &mode, int runs, const QProcessEnvironment &environment,
                 const std::function<void()> &beforeEach = [] {})
{
    Runs all;
    for (int run = 0; run < runs; ++run) {
        const int first = run % 2;
        for (int i : {first, 1 - first}) {
            beforeEach();
            (i == 0 ? all.mirbel : all.reference).push_back(RunOnce(programs[i], mode, environment));
        }
    }
    return all;
}

// A frame memory of 200 MB in the cache, which Mirbel ignores and replaces:
// written anew before each run.
void WriteHugeFrameMemory(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    const QByteArray block = QByteArray("Openbox/TForm1\t5 60 5 5\n").repeated(1 << 16);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (written && file.size() < 200 * 1024 * 1024)
        written = file.write(block) == block.size();
    if (!written) {
        std::fprintf(stderr, "bench_compare: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

void Print(const QString &platform, const char *what, const char *unit, const Runs &runs, const QString &finding)
{
    std::vector<double> mirbel, reference, ratios;
    for (std::size_t run = 0; run < runs.mirbel.size(); ++run) {
        mirbel.push_back(runs.mirbel[run].value(finding));
        reference.push_back(runs.reference[run].value(finding));
        ratios.push_back(mirbel.back() / reference.back());
    }
    std::printf("%s: %s, median of %zu runs: Mirbel %.1f %s, reference %.1f %s, ratio %.2f "
                "(ratios of the runs: quartiles %.2f-%.2f, range %.2f-%.2f)\n",
                qPrintable(platform), what, ratios.size(), Quantile(mirbel, 0.5), unit, Quantile(reference, 0.5),
                unit, Quantile(mirbel, 0.5) / Quantile(reference, 0.5), Quantile(ratios, 0.25),
                Quantile(ratios, 0.75), Quantile(ratios, 0), Quantile(ratios, 1));
    std::fflush(stdout);
}

void Compare(const QString &platform, const QStringList &programs, int runs, const QStringList &measures,
             const QProcessEnvironment &environment)
{
    if (measures.contains("startup"))
        Print(platform, "start-up to first frame", "ms", Interleaved(programs, "startup", runs, environment),
              "startup-ms");
    // Without a frame memory, as on the first run under a manager, and with
    // one that is ignored, which should cost no more.
    const QString frames = XSession::frameMemoryPath(environment);
    if (measures.contains("nomemory"))
        Print(platform, "start-up to first frame, no frame memory", "ms",
              Interleaved(programs, "startup", runs, environment, [&] { QFile::remove(frames); }), "startup-ms");
    if (measures.contains("hugememory")) {
        Print(platform, "start-up to first frame, 200 MB frame memory", "ms",
              Interleaved(programs, "startup", runs, environment, [&] { WriteHugeFrameMemory(frames); }),
              "startup-ms");
        QFile::remove(frames);
    }
    if (measures.contains("help"))
        Print(platform, "help command to the help window's first frame", "ms",
              Interleaved(programs, "help", runs, environment), "help-shown-ms");
    if (measures.contains("rolls")) {
        // Each of these runs times 1000 rolls.
        const Runs rolls = Interleaved(programs, "rolls", std::max(3, runs / 3), environment);
        Print(platform, "roll, release to result repainted, median", "us", rolls, "roll-median-us");
        Print(platform, "roll, release to result repainted, 99th percentile", "us", rolls, "roll-p99-us");
    }
    if (!measures.contains("memory"))
        return;
    for (int i : {0, 1}) {
        const Findings memory = RunOnce(programs[i], "memory", environment);
        std::printf("%s: %s: peak RSS after start-up %.0f KiB, after 1000 rolls %.0f KiB, after 100000 rolls %.0f KiB\n",
                    qPrintable(platform), i == 0 ? "Mirbel" : "reference", memory.value("peak-rss-start-kib"),
                    memory.value("peak-rss-1k-rolls-kib"), memory.value("peak-rss-100k-rolls-kib"));
    }
}

const QStringList AllMeasures{"startup", "nomemory", "hugememory", "help", "rolls", "memory"};

QStringList Only(const QStringList &measures, const QStringList &these)
{
    QStringList kept;
    for (const QString &measure : measures)
        if (these.contains(measure))
            kept << measure;
    return kept;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: bench_compare MIRBEL REFERENCE PROBE_LIBRARY "
                             "[RUNS [MEASURE...] [MANAGER...]]\n");
        return 2;
    }
    const QStringList programs = arguments.mid(1, 2);
    const int runs = arguments.size() > 4 ? arguments[4].toInt() : 20;
    // Names after RUNS are measures or managers; none of either kind means all of it.
    const QStringList named = arguments.mid(5);
    QStringList measures = Only(named, AllMeasures);
    if (measures.isEmpty())
        measures = AllMeasures;
    QList<XSession::WindowManager> managers;
    for (const XSession::WindowManager &manager : XSession::commonWindowManagers())
        if (named.contains(manager.name))
            managers << manager;
    if (managers.isEmpty())
        managers = XSession::commonWindowManagers();

    // Offscreen once; the figures that depend on the desktop under each
    // manager; rolls and memory, which do not, under the first only.
    for (const XSession::WindowManager &manager : managers) {
        XSession session;
        if (!session.start({1280, 1024}, manager)) {
            std::fprintf(stderr, "bench_compare: Xvfb with %s did not start\n", qPrintable(manager.name));
            return 1;
        }
        QProcessEnvironment xvfb = session.environment();
        xvfb.insert("LD_PRELOAD", arguments[3]);
        const bool first = manager.name == managers.front().name;
        if (first) {
            QProcessEnvironment offscreen = xvfb;
            offscreen.insert("QT_QPA_PLATFORM", "offscreen");
            Compare("offscreen", programs, runs, Only(measures, {"startup", "rolls", "memory"}), offscreen);
        }
        // A manager's first window after it starts is slow (kwin loads its
        // decorations then); a desktop has long been up when Mirbel starts,
        // and the program has run on it before, for more than a moment.
        for (const QString &program : programs)
            RunOnce(program, "settle", xvfb);
        Compare(manager.name, programs, runs,
                Only(measures, first ? AllMeasures : QStringList{"startup", "nomemory", "hugememory", "help"}),
                xvfb);
    }
    return 0;
}
