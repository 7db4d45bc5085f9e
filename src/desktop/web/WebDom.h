#pragma once

#include <QList>

#include <emscripten/val.h>

// The page's document, and the shadow trees in which Qt's browser platform
// keeps its windows and its elements for screen readers.
emscripten::val Document();
QList<emscripten::val> QtRoots();
