/*
 * Works out where a window goes and makes its native window. PlaceCentred adds the frame to the
 * client size, DesktopCentre centres that outer size, and OntoMonitors moves the result only if
 * some of it would be unseen.
 */
#include "DesktopGeometry.h"

#include <QGuiApplication>
#include <QLayout>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QPoint DesktopCentre(QSize outerSize)
{
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    const QPoint centre(std::max(0, (desktop.width() - outerSize.width()) / 2),
                        std::max(0, (desktop.height() - outerSize.height()) / 2));
    QList<QRect> monitors;
    for (const QScreen *screen : QGuiApplication::screens())
        monitors << screen->geometry();
    return OntoMonitors(QRect(centre, outerSize), monitors);
}

QPoint OntoMonitors(const QRect &window, const QList<QRect> &monitors)
{
    // Taking away every monitor leaves what none shows, so a window spanning two adjoining
    // monitors stays where it is.
    QRegion unseen(window);
    for (const QRect &monitor : monitors)
        unseen -= monitor;
    if (unseen.isEmpty() || monitors.isEmpty())
        return window.topLeft();

    // The monitor that shows most of the window; failing any, the nearest.
    auto shown = [&](const QRect &monitor) {
        const QRect part = monitor & window;
        return qint64(part.width()) * part.height();
    };
    auto distance = [&](const QRect &monitor) {
        const int dx = std::max({0, monitor.left() - window.right(), window.left() - monitor.right()});
        const int dy = std::max({0, monitor.top() - window.bottom(), window.top() - monitor.bottom()});
        return qint64(dx) * dx + qint64(dy) * dy;
    };
    const QRect *best = &monitors.front();
    // Distance counts only while the best so far shows nothing; on a tie the earlier monitor
    // stays.
    for (const QRect &monitor : monitors)
        if (shown(monitor) > shown(*best) || (shown(*best) == 0 && distance(monitor) < distance(*best)))
            best = &monitor;

    // A window larger than the monitor keeps its top-left corner on it.
    const int x = std::max(best->left(), std::min(window.left(), best->right() + 1 - window.width()));
    // bottom() is the last row inside, hence the + 1: on rows 0 to 1079, a window 300 high at 900
    // moves to 1080 - 300 = 780.
    const int y = std::max(best->top(), std::min(window.top(), best->bottom() + 1 - window.height()));
    return {x, y};
}

void PlaceCentred(QWidget &window, QMargins frame)
{
    const QSize clientSize = window.size();
    const QPoint outer = DesktopCentre(clientSize.grownBy(frame));
    // setGeometry takes the client area, so the frame's left and top are added to the outer
    // corner.
    window.setGeometry(QRect(outer + QPoint(frame.left(), frame.top()), clientSize));
}

bool CreateAtShownSize(QWidget &window)
{
    if (window.windowHandle())
        return false;
    // Style and layout can change the size, so both settle before winId() makes the native window.
    window.ensurePolished();
    if (window.layout())
        window.layout()->activate();
    window.winId();
    return true;
}
