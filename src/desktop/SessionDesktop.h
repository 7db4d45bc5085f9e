#pragma once

#include "Desktop.h"

// The desktop this session runs on, picked at the first call, once Qt's
// platform is up: the native one of the platform the build is for where the
// program runs on it, otherwise the plain one.
Desktop &SessionDesktop();
