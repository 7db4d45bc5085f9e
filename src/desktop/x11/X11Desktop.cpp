#include "X11Desktop.h"

#include "DesktopGeometry.h"
#include "FrameMemory.h"
#include "NativeDesktop.h"
#include "X11KeptAcrossHide.h"
#include "X11Manager.h"
#include "X11MinimizeTogether.h"
#include "X11Window.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

std::unique_ptr<Desktop> NativeDesktop()
{
    X11Manager *manager = X11Manager::ofThisSession();
    return manager ? std::make_unique<X11Desktop>(*manager) : nullptr;
}

X11Desktop::X11Desktop(X11Manager &manager)
    : m_manager(manager)
{
}

// A manager gives a window the frame it gave it before; asking would only
// make it work out that frame just as it is to map the window.
void X11Desktop::prepare(QWidget &window)
{
    if (CreateAtShownSize(window) && m_manager.answersFrameRequest() && !rememberedFrame(window))
        X11Window(m_manager, *window.windowHandle()).askFrameExtents();
}

void X11Desktop::show(QWidget &window)
{
    if (KeptAcrossHide::showAgain(window))
        return;
    prepare(window);
    new X11KeptAcrossHide(m_manager, window);
    const std::optional<QMargins> frame = knownFrame(window);
    // With no frame known (the first run under this manager), the window is
    // shown once a manager that answers has told it, a millisecond or two
    // later; the event loop runs meanwhile. Centre gravity, where the manager
    // honours it, cannot round the odd pixel of a frame it has never seen.
    if (!frame && m_manager.answersFrameRequest())
        X11Window(m_manager, *window.windowHandle()).whenFrameKnown([this, &window] {
            showCentred(window, X11Window(m_manager, *window.windowHandle()).frameExtents());
        });
    else
        showCentred(window, frame);
}

void X11Desktop::keepWithMain(QWidget &main, QWidget &follower)
{
    new X11MinimizeTogether(m_manager, main, follower);
}

// The frame the window will be given, if it is known before mapping: told by
// a manager whose answer is the frame it draws, else the one it gave this
// window last time. The frame it draws is kept for next time. Where the
// manager may take the window on before its centre gravity is written
// (Xwayland), the frame of another of the program's windows is the surer
// guess.
std::optional<QMargins> X11Desktop::knownFrame(QWidget &window)
{
    rememberFrameWhenFramed(window);
    if (m_manager.answersFrameRequest())
        if (const auto told = X11Window(m_manager, *window.windowHandle()).frameExtents())
            return told;
    if (const auto remembered = rememberedFrame(window))
        return remembered;
    return m_manager.holdsBackAtMap() ? std::nullopt : siblingFrame(window);
}

// The frame the window manager gave another of the program's windows.
std::optional<QMargins> X11Desktop::siblingFrame(const QWidget &window)
{
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && other->windowHandle())
            if (const auto frame = X11Window(m_manager, *other->windowHandle()).frameExtents())
                return frame;
    return std::nullopt;
}

QString X11Desktop::frameKey(const QWidget &window)
{
    return m_manager.name() + '/' + window.metaObject()->className();
}

// The frame this manager gave the window in an earlier run. An empty one,
// which earlier versions kept from a manager still starting, is none: the
// frame must be asked for again.
std::optional<QMargins> X11Desktop::rememberedFrame(const QWidget &window)
{
    const auto remembered = FrameMemory::ofThisUser().frame(frameKey(window));
    return remembered && !remembered->isNull() ? remembered : std::nullopt;
}

// Once the window is framed, the frame it was given is kept for later runs:
// managers that never tell a frame before mapping give the same one again.
void X11Desktop::rememberFrameWhenFramed(QWidget &window)
{
    X11Window(m_manager, *window.windowHandle()).whenManaged([this, &window, key = frameKey(window)] {
        const X11Window managed(m_manager, *window.windowHandle());
        managed.whenFrameKnown([managed, key] {
            if (const auto frame = managed.frameExtents())
                FrameMemory::ofThisUser().remember(key, *frame);
        });
    });
}

void X11Desktop::showCentred(QWidget &window, const std::optional<QMargins> &frame)
{
    if (!frame && m_manager.honoursCentreGravity()) {
        showByCentreGravity(window);
    } else {
        PlaceCentred(window, frame.value_or(QMargins()));
        window.show();
    }
}

// A window manager that honours centre gravity centres the frame it gives
// the window without telling it first. The frame another of the program's
// windows has only rounds the centre.
void X11Desktop::showByCentreGravity(QWidget &window)
{
    const QMargins likely = siblingFrame(window).value_or(QMargins());
    const QSize clientSize = window.size();
    const QPoint outer = DesktopCentre(clientSize.grownBy(likely));
    window.setGeometry(QRect(m_manager.centreGravityCorner(outer, likely), clientSize));
    X11Window(m_manager, *window.windowHandle()).showWithCentreGravity([&window] { window.show(); });
}
