#include "Probe.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace probe {

namespace {

// Fires after the window's next expose or update request has been handled:
// the moment its frame has been painted and flushed. Widgets post their
// update requests to the window's widget, the platform its exposes to the
// native window.
class FrameWatcher : public QObject
{
public:
    FrameWatcher(QWidget &window, std::function<void()> done)
        : m_window(window)
        , m_done(std::move(done))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool update = event->type() == QEvent::UpdateRequest && watched == &m_window;
        const bool expose = event->type() == QEvent::Expose && watched == m_window.windowHandle()
                            && m_window.windowHandle()->isExposed();
        if (update || expose) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [done = std::move(m_done), this] {
                done();
                delete this;
            });
        }
        return false;
    }

private:
    QWidget &m_window;
    std::function<void()> m_done;
};

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * values.size()))];
}

} // namespace

qint64 MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void AfterNextFrame(QWidget &window, std::function<void()> done)
{
    new FrameWatcher(window, std::move(done));
}

qint64 RollOnce(QWidget &window, QPoint at)
{
    QWindow *handle = window.windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    QEventLoop frame;
    bool painted = false;
    const qint64 start = MonotonicNs();
    AfterNextFrame(window, [&] {
        painted = true;
        frame.quit();
    });
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    if (!painted) // the release may have painted already
        frame.exec();
    return MonotonicNs() - start;
}

RollTimes TimeRolls(QWidget &window, QPoint at, int rolls)
{
    std::vector<double> times;
    times.reserve(rolls);
    for (int roll = 0; roll < rolls; ++roll)
        times.push_back(RollOnce(window, at) / 1000.0);
    return {Percentile(times, 0.5), Percentile(times, 0.99)};
}

void Run(const char *mode, QWidget &window, std::function<QPoint()> cell)
{
    AfterNextFrame(window, [mode, &window, cell = std::move(cell)] {
        std::printf("first-frame-ns %lld\n", static_cast<long long>(MonotonicNs()));
        if (std::strcmp(mode, "rolls") == 0) {
            std::printf("peak-rss-start-kib %ld\n", PeakResidentKiB());
            const RollTimes times = TimeRolls(window, cell(), 1000);
            std::printf("roll-median-us %.1f\nroll-p99-us %.1f\n", times.medianUs, times.p99Us);
            std::printf("peak-rss-1k-rolls-kib %ld\n", PeakResidentKiB());
            for (int roll = 1000; roll < 100'000; ++roll)
                RollOnce(window, cell());
            std::printf("peak-rss-100k-rolls-kib %ld\n", PeakResidentKiB());
        }
        std::fflush(stdout);
        QApplication::quit();
    });
}

} // namespace probe
