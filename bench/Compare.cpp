// Runs Mirbel's benchmark and the plain reference interleaved, offscreen and
// under Xvfb with a window manager and a session bus, and prints the medians.
// Usage: bench_compare MIRBEL_BENCH REFERENCE_BENCH [RUNS]
#include "XSession.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Findings = QMap<QString, double>;

qint64 MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Findings RunOnce(const QString &program, const QString &mode, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = MonotonicNs();
    process.start(program, {mode});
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void Compare(const char *platform, const QStringList &programs, int runs, const QProcessEnvironment &environment)
{
    std::vector<double> startups[2];
    for (int run = 0; run < runs; ++run) {
        const int first = run % 2; // alternate which goes first
        for (int i : {first, 1 - first})
            startups[i].push_back(RunOnce(programs[i], "startup", environment).value("startup-ms"));
    }
    const double mirbel = Median(startups[0]);
    const double reference = Median(startups[1]);
    std::printf("%s: start-up to first frame, median of %d: Mirbel %.1f ms, reference %.1f ms, ratio %.2f\n",
                platform, runs, mirbel, reference, mirbel / reference);
    for (int i : {0, 1}) {
        const Findings rolls = RunOnce(programs[i], "rolls", environment);
        std::printf("%s: %s: release to result repainted: median %.0f us, p99 %.0f us; "
                    "peak RSS after start-up %.0f KiB, after 1000 rolls %.0f KiB, after 100000 rolls %.0f KiB\n",
                    platform, i == 0 ? "Mirbel" : "reference", rolls.value("roll-median-us"),
                    rolls.value("roll-p99-us"), rolls.value("peak-rss-start-kib"), rolls.value("peak-rss-1k-rolls-kib"),
                    rolls.value("peak-rss-100k-rolls-kib"));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: bench_compare MIRBEL_BENCH REFERENCE_BENCH [RUNS]\n");
        return 2;
    }
    const int runs = arguments.size() > 3 ? arguments[3].toInt() : 30;
    XSession session;
    if (!session.start({1280, 1024})) {
        std::fprintf(stderr, "bench_compare: Xvfb with openbox did not start\n");
        return 1;
    }
    QProcessEnvironment offscreen = session.environment();
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    Compare("offscreen", arguments.mid(1, 2), runs, offscreen);
    Compare("xvfb", arguments.mid(1, 2), runs, session.environment());
    return 0;
}
