#include "DesktopWindow.h"

// The window manager's part of the desktop where the platform frames and
// places windows itself, as Windows does: there is no manager to ask, Qt
// knows the frame before the window is shown, and a window is shown where it
// is put.

bool DesktopWindow::framedByWindowManager() const
{
    return false;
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

void DesktopWindow::whenFramed(const std::function<void()> &done) const
{
    done();
}

bool DesktopWindow::holdsManagerBackAtMap() const
{
    return false;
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
