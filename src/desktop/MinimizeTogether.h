#pragma once

#include <QObject>

class QWidget;

// Minimizing the main window takes another window of the program with it, and
// restoring the main window brings it back, with the focus in the main
// window: the program minimizes as a whole, while either window can still lie
// in front of the other. The other window has no task-list entry of its own,
// except while it is minimized: some desktops give a minimized window back
// only through its entry, and some minimize only windows that have one. A
// platform with task lists and requests of its own makes them through the
// virtual functions.
class MinimizeTogether : public QObject
{
public:
    // Lives as long as the follower, which the main window outlives.
    MinimizeTogether(QWidget &main, QWidget &follower);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Whether the follower has an entry of its own in task lists and pagers.
    virtual void setFollowerEntry(bool shown);
    // Brings the minimized follower back through a request every window
    // manager obeys, before Qt maps it again.
    virtual void restoreFollower();
    // Makes the main window the active one beyond Qt's activation.
    virtual void activateMain();

    QWidget &follower() const { return m_follower; }
    QWidget &main() const { return m_main; }

private:
    void mainStateChanged();
    void showFollowerEntry();
    void focusMain();

    QWidget &m_main;
    QWidget &m_follower;
    bool m_followerTakenAway = false;
    bool m_focusBackToMain = false;
};
