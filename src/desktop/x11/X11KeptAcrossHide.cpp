#include "X11KeptAcrossHide.h"

#include "X11Window.h"

#include <QWidget>
#include <QWindow>

X11KeptAcrossHide::X11KeptAcrossHide(X11Manager &manager, QWidget &window)
    : KeptAcrossHide(window)
    , m_manager(manager)
{
}

// Until Qt maps the window, the manager has no state for it but the one Qt
// wrote: there is nothing to ask the server.
bool X11KeptAcrossHide::isMaximized() const
{
    QWindow &native = *window().windowHandle();
    return native.isVisible() ? X11Window(m_manager, native).isMaximized() : KeptAcrossHide::isMaximized();
}

void X11KeptAcrossHide::showInState(bool minimized)
{
    X11Window(m_manager, *window().windowHandle()).showInState(minimized, [this] { window().show(); });
}

void X11KeptAcrossHide::whenFramed(const std::function<void()> &done)
{
    X11Window(m_manager, *window().windowHandle()).whenFramed(done);
}

bool X11KeptAcrossHide::keptMaximized() const
{
    return X11Window(m_manager, *window().windowHandle()).isMaximized();
}
