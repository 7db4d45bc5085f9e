#pragma once

#include "Desktop.h"

#include <QMargins>

#include <optional>

class X11Manager;
class QString;

// The desktop of an X11 window manager, which frames and places the windows
// itself and tells a window's frame, if at all, only when asked or once it
// has framed the window. The frame a window needs to be centred is known in
// advance where the manager answers the question for it early, or from an
// earlier run, or else left to the manager through centre gravity.
class X11Desktop : public Desktop
{
public:
    explicit X11Desktop(X11Manager &manager);

    void prepare(QWidget &window) override;
    void show(QWidget &window) override;
    void keepWithMain(QWidget &main, QWidget &follower) override;

private:
    std::optional<QMargins> knownFrame(QWidget &window);
    std::optional<QMargins> siblingFrame(const QWidget &window);
    std::optional<QMargins> rememberedFrame(const QWidget &window);
    void rememberFrameWhenFramed(QWidget &window);
    void showCentred(QWidget &window, const std::optional<QMargins> &frame);
    void showByCentreGravity(QWidget &window);
    QString frameKey(const QWidget &window);

    X11Manager &m_manager;
};
