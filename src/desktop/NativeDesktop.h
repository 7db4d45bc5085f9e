#pragma once

#include "Desktop.h"

#include <memory>

// The desktop of the platform the build is for, defined in that platform's
// folder; none where Qt runs on another platform (offscreen, native Wayland).
std::unique_ptr<Desktop> NativeDesktop();
