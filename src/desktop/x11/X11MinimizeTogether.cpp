/*
 * Carries out each step through a temporary X11Window made for that call; windowHandle() is
 * dereferenced unchecked, so the widget's native window must exist by then.
 */
#include "X11MinimizeTogether.h"

#include "X11Window.h"

#include <QWidget>

X11MinimizeTogether::X11MinimizeTogether(X11Manager &manager, QWidget &main, QWidget &follower)
    : MinimizeTogether(main, follower)
    , m_manager(manager)
{
}

void X11MinimizeTogether::setFollowerEntry(bool shown)
{
    X11Window(m_manager, *follower().windowHandle()).setTaskListEntry(shown);
}

void X11MinimizeTogether::restoreFollower()
{
    X11Window(m_manager, *follower().windowHandle()).restore();
}

void X11MinimizeTogether::activateMain()
{
    X11Window(m_manager, *main().windowHandle()).activate();
}
