/*
 * Watches the main window's state changes and sets or clears the follower's minimized state to
 * match, noting in m_followerTakenAway that it did.
 */
#include "MinimizeTogether.h"

#include <QEvent>
#include <QWidget>

MinimizeTogether::MinimizeTogether(QWidget &main, QWidget &follower)
    : QObject(&main)
    , m_main(main)
    , m_follower(follower)
{
    main.installEventFilter(this);
}

bool MinimizeTogether::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_main || event->type() != QEvent::WindowStateChange)
        return false;
    const bool mainMinimized = m_main.isMinimized();
    // A follower already hidden or minimized is not noted, so restoring the main window leaves it
    // as it was.
    if (mainMinimized && m_follower.isVisible() && !m_follower.isMinimized()) {
        m_follower.setWindowState(m_follower.windowState() | Qt::WindowMinimized);
        m_followerTakenAway = true;
    } else if (!mainMinimized && m_followerTakenAway) {
        m_follower.setWindowState(m_follower.windowState() & ~Qt::WindowMinimized);
        m_followerTakenAway = false;
    }
    return false;
}
