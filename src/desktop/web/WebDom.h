#pragma once

#include <QList>

#include <emscripten/val.h>

// The page's document, its main landmark (the body in a page without one),
// the element that Qt's screen fills, and the shadow trees in which Qt's
// browser platform keeps its windows and its elements for screen readers.
emscripten::val Document();
emscripten::val PageMain();
emscripten::val QtScreenElement();
QList<emscripten::val> QtRoots();
