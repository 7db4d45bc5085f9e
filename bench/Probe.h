#pragma once

#include <QPoint>

#include <functional>

class QWidget;

// What a benchmark program measures of itself. Times are on the steady clock,
// which the launcher reads too.
namespace probe {

qint64 MonotonicNs();

// Peak resident memory so far, in KiB.
long PeakResidentKiB();

// Calls done once the window has painted and flushed its next frame.
void AfterNextFrame(QWidget &window, std::function<void()> done);

// One roll: a real press and release on a point of the window; the time from
// the release until the window's next frame is on screen, in nanoseconds.
qint64 RollOnce(QWidget &window, QPoint at);

struct RollTimes {
    double medianUs = 0;
    double p99Us = 0;
};

// Median and 99th percentile of so many rolls, in microseconds.
RollTimes TimeRolls(QWidget &window, QPoint at, int rolls);

// Runs the benchmark named by the mode, "startup" or "rolls", once the
// window's first frame is out, then quits the application; cell gives the
// point in the window that rolls. Prints its
// findings on standard output, one "name value" per line.
void Run(const char *mode, QWidget &window, std::function<QPoint()> cell);

} // namespace probe
