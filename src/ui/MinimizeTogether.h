#pragma once

#include <QObject>

class QWidget;

// Minimizing the main window takes another window of the program with it, and
// restoring the main window brings it back: the program minimizes as a whole,
// while either window can still lie in front of the other.
class MinimizeTogether : public QObject
{
public:
    MinimizeTogether(QWidget &main, QWidget &follower);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_main;
    QWidget &m_follower;
    bool m_followerTakenAway = false;
};
