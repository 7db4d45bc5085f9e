#pragma once

#include "Desktop.h"

#include <QMargins>

#include <optional>

// The desktop of Windows, which frames, places, minimizes and restores a
// window itself, as Qt asks it to, and knows its frame before it is shown.
// What is left is the frame users see, and what Windows does for owned
// windows.
class WindowsDesktop : public Desktop
{
public:
    void prepare(QWidget &window) override;
    void show(QWidget &window) override;
    void keepWithMain(QWidget &main, QWidget &follower) override;

private:
    std::optional<QMargins> visibleFrame(const QWidget &window) const;
};
