#include "DesktopWindow.h"

#include <QWindow>

// The desktop where no window manager of its own can be asked, as on Windows
// until it has a unit of its own: the platform frames, places and minimizes
// the window as Qt asks, and every request here does nothing.

DesktopWindow::DesktopWindow(QWindow &window)
    : m_window(&window)
{
}

QString DesktopWindow::managerName() const
{
    return {};
}

void DesktopWindow::askFrameExtents() const {}

bool DesktopWindow::answersFrameRequest() const
{
    return false;
}

std::optional<QMargins> DesktopWindow::frameExtents() const
{
    return std::nullopt;
}

void DesktopWindow::whenFrameKnown(const std::function<void()> &done) const
{
    done();
}

void DesktopWindow::whenManaged(const std::function<void()> &done) const
{
    done();
}

bool DesktopWindow::honoursCentreGravity() const
{
    return false;
}

QPoint DesktopWindow::centreGravityCorner(QPoint outerCorner, QMargins likelyFrame) const
{
    return outerCorner + QPoint(likelyFrame.left(), likelyFrame.top());
}

void DesktopWindow::showWithCentreGravity(const std::function<void()> &show) const
{
    show();
}

void DesktopWindow::setTaskListEntry(bool) const {}

bool DesktopWindow::hasTaskListEntry() const
{
    return true;
}

bool DesktopWindow::isMinimized() const
{
    return false;
}

void DesktopWindow::showInState(bool, const std::function<void()> &show) const
{
    show();
}

void DesktopWindow::minimize() const {}

void DesktopWindow::restore() const {}

void DesktopWindow::activate() const {}
