#pragma once

#include <QColor>

// Text must stand out from its ground by at least this ratio (WCAG AA).
constexpr double ReadableContrast = 4.5;

// The contrast ratio of two colours, from 1 (the same luminance) to 21 (black
// and white), as the Web Content Accessibility Guidelines define it.
double ContrastRatio(const QColor &first, const QColor &second);

// The preferred ink where it is readable on the ground; otherwise black or
// white, whichever stands out more.
QColor ReadableInk(const QColor &ground, const QColor &preferred);
