// A library loaded with LD_PRELOAD into a Qt Widgets program, which it then
// measures as that program is built and run; its main window is the one
// titled "Mirbel". With MIRBEL_PROBE=startup it prints the steady clock's time
// of the main window's first frame and quits; with =rolls it then times 1000
// rolls on the cell 4k8, from the release to the next frame; with =help it
// times the help command's first showing of the help window; with =settle it
// runs a second more, as a program used for a while does; with =memory it
// reports the peak memory over 100,000 rolls. One "name value" per line.
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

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

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * values.size()))];
}

// Fires once a window's next expose or update request has been handled: the
// moment its frame has been painted and flushed. Widgets post their update
// requests to the window's widget, the platform its exposes to the native
// window.
class NextFrame : public QObject
{
public:
    NextFrame(std::function<bool(QObject *, QEvent *)> isFrame, std::function<void(QObject *)> done)
        : m_isFrame(std::move(isFrame))
        , m_done(std::move(done))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_isFrame(watched, event)) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [done = std::move(m_done), watched, this] {
                done(watched);
                delete this;
            });
        }
        return false;
    }

private:
    std::function<bool(QObject *, QEvent *)> m_isFrame;
    std::function<void(QObject *)> m_done;
};

void AfterNextUpdate(QWidget &window, std::function<void()> done)
{
    new NextFrame([&window](QObject *watched, QEvent *event) {
        return event->type() == QEvent::UpdateRequest && watched == &window;
    }, [done = std::move(done)](QObject *) { done(); });
}

void Mouse(QWindow *window, QPoint at, QEvent::Type type)
{
    // Clicks a second apart by their time stamps, so that none is a double click.
    static ulong timestamp = 0;
    timestamp += 1000;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, timestamp, at, window->mapToGlobal(at), buttons, Qt::LeftButton, type);
}

// One roll: a press and release on a point of the window, delivered as the
// platform delivers input; the time from the release until the window's next
// frame is out.
qint64 RollOnce(QWidget &window, QPoint at)
{
    QWindow *handle = window.windowHandle();
    Mouse(handle, at, QEvent::MouseButtonPress);
    QEventLoop frame;
    bool painted = false;
    const qint64 start = MonotonicNs();
    AfterNextUpdate(window, [&] {
        painted = true;
        frame.quit();
    });
    Mouse(handle, at, QEvent::MouseButtonRelease);
    if (!painted)
        frame.exec();
    return MonotonicNs() - start;
}

// The cell 4k8: the table lies at 8,8 of the central widget, inside its border.
QPoint RollPoint(QMainWindow &window)
{
    return window.centralWidget()->mapTo(&window, QPoint(10 + 160, 10 + 139));
}

void TimeRolls(QMainWindow &window)
{
    std::vector<double> times;
    for (int roll = 0; roll < 1000; ++roll)
        times.push_back(RollOnce(window, RollPoint(window)) / 1000.0);
    std::printf("roll-median-us %.1f\nroll-p99-us %.1f\n", Percentile(times, 0.5), Percentile(times, 0.99));
}

void MeasureMemory(QMainWindow &window)
{
    std::printf("peak-rss-start-kib %ld\n", PeakResidentKiB());
    for (int roll = 0; roll < 100'000; ++roll) {
        RollOnce(window, RollPoint(window));
        if (roll + 1 == 1000)
            std::printf("peak-rss-1k-rolls-kib %ld\n", PeakResidentKiB());
    }
    std::printf("peak-rss-100k-rolls-kib %ld\n", PeakResidentKiB());
}

QMainWindow *MainWindowOf(QObject *window)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return qobject_cast<QMainWindow *>(widget);
    return nullptr;
}

QAction *HelpCommand(QMainWindow &window)
{
    for (QAction *action : window.findChildren<QAction *>())
        if (!action->menu() && action->text().remove('&') == QString::fromUtf8("Nápověda"))
            return action;
    return nullptr;
}

// The help command given a moment after start-up, as a person reaches for the
// menu; the time until the help window's first frame is out.
void TimeHelpWindow(QMainWindow &window)
{
    QTimer::singleShot(500, &window, [&window] {
        QAction *command = HelpCommand(window);
        if (!command) {
            QApplication::quit();
            return;
        }
        const qint64 start = MonotonicNs();
        new NextFrame(
            [](QObject *watched, QEvent *event) {
                auto *help = qobject_cast<QWindow *>(watched);
                return event->type() == QEvent::Expose && help && help->isExposed()
                       && help->title() == QString::fromUtf8("Nápověda");
            },
            [start](QObject *) {
                std::printf("help-shown-ms %.2f\n", (MonotonicNs() - start) / 1e6);
                std::fflush(stdout);
                QApplication::quit();
            });
        command->trigger();
    });
}

// Waits for the first frame of the main window, the one titled "Mirbel".
void WatchStartUp()
{
    const QByteArray mode = qgetenv("MIRBEL_PROBE");
    new NextFrame(
        [](QObject *watched, QEvent *event) {
            auto *window = qobject_cast<QWindow *>(watched);
            return event->type() == QEvent::Expose && window && window->isExposed()
                   && window->title() == QLatin1String("Mirbel") && MainWindowOf(window);
        },
        [mode](QObject *window) {
            std::printf("first-frame-ns %lld\n", static_cast<long long>(MonotonicNs()));
            if (mode == "help") {
                TimeHelpWindow(*MainWindowOf(window));
                return;
            }
            if (mode == "settle") {
                QTimer::singleShot(1000, qApp, &QApplication::quit);
                return;
            }
            if (mode == "rolls")
                TimeRolls(*MainWindowOf(window));
            else if (mode == "memory")
                MeasureMemory(*MainWindowOf(window));
            std::fflush(stdout);
            QApplication::quit();
        });
}

// Runs from the QApplication constructor of the program it is loaded into.
const bool Installed = [] {
    if (qEnvironmentVariableIsSet("MIRBEL_PROBE"))
        qAddPreRoutine(WatchStartUp);
    return true;
}();

} // namespace
