#pragma once

#include <QObject>
#include <QWindow>

#include <memory>

class QWidget;

// Minimizing the main window takes another window of the program with it, and
// restoring the main window brings it back, with the focus in the main
// window: the program minimizes as a whole, while either window can still lie
// in front of the other. The other window has no task-list entry of its own,
// except while it is minimized: some desktops give a minimized window back
// only through its entry, and some minimize only windows that have one.
// Where the platform has owned windows, the other window is owned by a hidden
// window instead, which gives it no taskbar button and no stacking tie, and
// is taken off the screen while the main window is minimized.
class MinimizeTogether : public QObject
{
public:
    MinimizeTogether(QWidget &main, QWidget &follower);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mainStateChanged();
    void withdrawOwnedFollower();
    void showFollowerEntry() const;
    void focusMain() const;

    QWidget &m_main;
    QWidget &m_follower;
    bool m_ownershipAsked = false;
    std::unique_ptr<QWindow> m_hiddenOwner; // only where the platform owns the follower
    bool m_followerTakenAway = false;
    bool m_focusBackToMain = false;
};
