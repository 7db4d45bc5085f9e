#include "DesktopPlacement.h"

#include "KeptAcrossHide.h"
#include "X11Window.h"

#include <QGuiApplication>
#include <QLayout>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Sets the client area, which every platform and window manager takes as it
// is given; where the frame lands then depends on nothing else.
void PlaceCentred(QWidget &window, QSize clientSize, QMargins frame)
{
    const QPoint outer = DesktopCentre(clientSize.grownBy(frame));
    window.setGeometry(QRect(outer + QPoint(frame.left(), frame.top()), clientSize));
}

// A window manager that does not tell the frame before mapping publishes it
// once it has framed the window, and one still starting may first tell an
// empty frame: centre the window again by the frame it then publishes.
class CentreWhenFramed : public QObject
{
public:
    CentreWhenFramed(QWidget &window, QSize clientSize, QMargins usedFrame)
        : QObject(&window)
        , m_window(window)
        , m_clientSize(clientSize)
        , m_usedFrame(usedFrame)
    {
        m_timer.callOnTimeout(this, &CentreWhenFramed::check);
        m_timer.start(20);
    }

private:
    void check()
    {
        const std::optional<QMargins> frame = X11Window(*m_window.windowHandle()).frameExtents();
        if (frame && *frame != m_usedFrame) {
            PlaceCentred(m_window, m_clientSize, *frame);
            m_usedFrame = *frame;
        }
        if ((frame && !frame->isNull()) || ++m_checks == 100)
            deleteLater();
    }

    QWidget &m_window;
    QSize m_clientSize;
    QMargins m_usedFrame;
    QTimer m_timer;
    int m_checks = 0;
};

// The frame the window will have: X11 window managers tell it on request
// before mapping; other platforms know it once the window exists.
std::optional<QMargins> FrameBeforeMapping(QWidget &window)
{
    const X11Window x11(*window.windowHandle());
    return x11.isX11() ? x11.requestFrameExtents() : window.windowHandle()->frameMargins();
}

} // namespace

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
    for (const QRect &monitor : monitors)
        if (shown(monitor) > shown(*best) || (shown(*best) == 0 && distance(monitor) < distance(*best)))
            best = &monitor;

    // A window larger than the monitor keeps its top-left corner on it.
    const int x = std::max(best->left(), std::min(window.left(), best->right() + 1 - window.width()));
    const int y = std::max(best->top(), std::min(window.top(), best->bottom() + 1 - window.height()));
    return {x, y};
}

void ShowCentredFirstTime(QWidget &window)
{
    if (auto *kept = window.findChild<KeptAcrossHide *>(QString(), Qt::FindDirectChildrenOnly)) {
        kept->showAsLeft();
        return;
    }
    new KeptAcrossHide(window);
    // The size the window will be shown at, and its frame, before anything is seen.
    window.ensurePolished();
    if (window.layout())
        window.layout()->activate();
    window.winId();
    const QSize clientSize = window.size();
    const std::optional<QMargins> frame = FrameBeforeMapping(window);
    PlaceCentred(window, clientSize, frame.value_or(QMargins()));
    window.show();
    if (X11Window(*window.windowHandle()).isX11() && (!frame || frame->isNull()))
        new CentreWhenFramed(window, clientSize, frame.value_or(QMargins()));
}
