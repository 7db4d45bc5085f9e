#include "DesktopPlacement.h"

#include "DesktopWindow.h"
#include "FrameMemory.h"
#include "KeptAcrossHide.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QRegion>
#include <QScreen>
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

// The frame the window manager gave another of the program's windows.
std::optional<QMargins> SiblingFrame(const QWidget &window)
{
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && other->windowHandle())
            if (const auto frame = DesktopWindow(*other->windowHandle()).frameExtents())
                return frame;
    return std::nullopt;
}

// A window manager that honours centre gravity centres the frame it gives
// the window without telling it first. The frame another of the program's
// windows has only rounds the centre.
void ShowByCentreGravity(QWidget &window, QSize clientSize)
{
    const DesktopWindow desktop(*window.windowHandle());
    const QMargins likely = SiblingFrame(window).value_or(QMargins());
    const QPoint outer = DesktopCentre(clientSize.grownBy(likely));
    window.setGeometry(QRect(desktop.centreGravityCorner(outer, likely), clientSize));
    desktop.showWithCentreGravity([&window] { window.show(); });
}

QString FrameKey(const QWidget &window, const DesktopWindow &desktop)
{
    return desktop.managerName() + '/' + window.metaObject()->className();
}

// The frame this manager gave the window in an earlier run. An empty one,
// which earlier versions kept from a manager still starting, is none: the
// frame must be asked for again.
std::optional<QMargins> RememberedFrameOf(const QWidget &window, const DesktopWindow &desktop)
{
    const auto remembered = FrameMemory::ofThisUser().frame(FrameKey(window, desktop));
    return remembered && !remembered->isNull() ? remembered : std::nullopt;
}

// Once the window is framed, the frame it was given is kept for later runs:
// managers that never tell a frame before mapping give the same one again.
void RememberFrameWhenFramed(QWidget &window)
{
    const DesktopWindow desktop(*window.windowHandle());
    desktop.whenManaged([&window, key = FrameKey(window, desktop)] {
        DesktopWindow(*window.windowHandle()).whenFrameKnown([&window, key] {
            if (const auto frame = DesktopWindow(*window.windowHandle()).frameExtents())
                FrameMemory::ofThisUser().remember(key, *frame);
        });
    });
}

// The frame the window will be given, if it is known before mapping: told by
// a manager whose answer is the frame it draws, else the one it gave this
// window last time. The frame it draws is kept for next time. Where the
// manager may take the window on before its centre gravity is written
// (Xwayland), the frame of another of the program's windows is the surer
// guess.
std::optional<QMargins> KnownFrame(QWidget &window)
{
    const DesktopWindow desktop(*window.windowHandle());
    if (!desktop.framedByWindowManager())
        return desktop.visibleFrame().value_or(window.windowHandle()->frameMargins());
    RememberFrameWhenFramed(window);
    if (const auto told = desktop.frameExtents(); told && desktop.answersFrameRequest())
        return told;
    if (const auto remembered = RememberedFrameOf(window, desktop))
        return remembered;
    return desktop.holdsManagerBackAtMap() ? std::nullopt : SiblingFrame(window);
}

void ShowCentred(QWidget &window, QSize clientSize, const std::optional<QMargins> &frame)
{
    if (!frame && DesktopWindow(*window.windowHandle()).honoursCentreGravity()) {
        ShowByCentreGravity(window, clientSize);
    } else {
        PlaceCentred(window, clientSize, frame.value_or(QMargins()));
        window.show();
    }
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

void AskFrameInAdvance(QWidget &window)
{
    if (window.windowHandle())
        return;
    // The size the window will be shown at, which its frame may depend on.
    window.ensurePolished();
    if (window.layout())
        window.layout()->activate();
    window.winId();
    // A manager gives a window the frame it gave it before; asking would only
    // make it work out that frame just as it is to map the window.
    const DesktopWindow desktop(*window.windowHandle());
    if (desktop.answersFrameRequest() && !RememberedFrameOf(window, desktop))
        desktop.askFrameExtents();
}

void ShowCentredFirstTime(QWidget &window)
{
    if (auto *kept = window.findChild<KeptAcrossHide *>(QString(), Qt::FindDirectChildrenOnly)) {
        kept->showAsLeft();
        return;
    }
    AskFrameInAdvance(window);
    // Made once the native window is, which it asks the desktop about.
    new KeptAcrossHide(window);
    const QSize clientSize = window.size();
    const DesktopWindow desktop(*window.windowHandle());
    const std::optional<QMargins> frame = KnownFrame(window);
    // With no frame known (the first run under this manager), the window is
    // shown once a manager that answers has told it, a millisecond or two
    // later; the event loop runs meanwhile. Centre gravity, where the manager
    // honours it, cannot round the odd pixel of a frame it has never seen.
    if (!frame && desktop.answersFrameRequest())
        desktop.whenFrameKnown([&window, clientSize] {
            ShowCentred(window, clientSize, DesktopWindow(*window.windowHandle()).frameExtents());
        });
    else
        ShowCentred(window, clientSize, frame);
}
