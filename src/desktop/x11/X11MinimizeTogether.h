#pragma once

#include "MinimizeTogether.h"

class X11Manager;

// Minimized together under an X11 window manager: the follower's task-list
// entry and its restoring are requests to the manager.
class X11MinimizeTogether : public MinimizeTogether
{
public:
    X11MinimizeTogether(X11Manager &manager, QWidget &main, QWidget &follower);

protected:
    void setFollowerEntry(bool shown) override;
    void restoreFollower() override;
    void activateMain() override;

private:
    X11Manager &m_manager;
};
