#pragma once

#include <QMargins>
#include <QString>

#include <optional>

// The frames window managers gave the program's windows in earlier runs,
// kept in the user's cache: the best guess at a frame that a manager tells
// only once the window is mapped. A key names the manager and the window.
std::optional<QMargins> RememberedFrame(const QString &key);
// Keeps the frame for later runs; writes only when it differs from the kept one.
void RememberFrame(const QString &key, QMargins frame);
