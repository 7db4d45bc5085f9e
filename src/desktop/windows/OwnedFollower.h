#pragma once

#include <QObject>
#include <QWindow>

#include <memory>

class QWidget;

// On Windows an owned window has no taskbar button, and Windows takes it off
// the screen while its owner is minimized. The main window would hold an
// owned follower in front of it, so the follower is owned by a hidden window
// instead, and taken off the screen and put back as the main window is
// minimized and restored. The main window comes back active; the follower
// comes back in the state it had, minimized included.
class OwnedFollower : public QObject
{
public:
    // Lives as long as the follower, which the main window outlives.
    OwnedFollower(QWidget &main, QWidget &follower);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeOwned();
    void mainStateChanged();
    void setWithdrawn(bool withdrawn) const;

    QWidget &m_main;
    QWidget &m_follower;
    std::unique_ptr<QWindow> m_hiddenOwner;
    bool m_followerTakenAway = false;
};
