#pragma once

#include <QObject>

class QWidget;

// Minimizing the main window takes another window of the program with it, and
// restoring the main window brings it back, with the focus in the main
// window: the program minimizes as a whole, while either window can still lie
// in front of the other. The other window has no task-list entry of its own,
// except while it is minimized: some desktops give a minimized window back
// only through its entry, and some minimize only windows that have one.
// Where the platform does this for owned windows, the other window is owned
// by the main window instead.
class MinimizeTogether : public QObject
{
public:
    MinimizeTogether(QWidget &main, QWidget &follower);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mainStateChanged();
    void showFollowerEntry() const;
    void focusMain() const;

    QWidget &m_main;
    QWidget &m_follower;
    bool m_ownedByPlatform = false;
    bool m_followerTakenAway = false;
    bool m_focusBackToMain = false;
};
