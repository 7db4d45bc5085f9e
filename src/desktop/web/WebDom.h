#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <emscripten/val.h>

class QAccessibleInterface;

// The page's document, its main landmark (the body in a page without one),
// the element that Qt's screen fills, and the shadow trees in which Qt's
// browser platform keeps its windows and its elements for screen readers.
emscripten::val Document();
emscripten::val PageMain();
emscripten::val QtScreenElement();
// Where Qt's screen lies in the page: the origin of its coordinates.
QPoint QtScreenOrigin();
// An absolutely placed element over a rectangle of Qt's screen.
void PlaceOnScreen(emscripten::val element, const QRect &onScreen, QPoint origin = QtScreenOrigin());
QList<emscripten::val> QtRoots();

// An element that stands for a control in the page names it by its id.
void NameControl(emscripten::val element, QAccessibleInterface &control);
QAccessibleInterface *ControlOf(const emscripten::val &element);
