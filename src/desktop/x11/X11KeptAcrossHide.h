#pragma once

#include "KeptAcrossHide.h"

class X11Manager;

// Kept across a hide under an X11 window manager, which tells the window's
// state before Qt does, reads its start state as it maps it, and frames it
// some time after it has mapped it.
class X11KeptAcrossHide : public KeptAcrossHide
{
public:
    X11KeptAcrossHide(X11Manager &manager, QWidget &window);

protected:
    bool isMaximized() const override;
    void showInState(bool minimized) override;
    void whenFramed(const std::function<void()> &done) override;
    bool keptMaximized() const override;

private:
    X11Manager &m_manager;
};
