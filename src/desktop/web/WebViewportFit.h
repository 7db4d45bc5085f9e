#pragma once

#include <QMargins>

// On a screen smaller than Mirbel's largest window (a phone), the page is
// laid out as wide as that window needs and the browser scales it to the
// screen, as it does any page of a fixed width: every window fits whole,
// is drawn at the screen's own resolution, and can still be zoomed into.
// Where the windows fit, the page keeps the screen's width and scale.
namespace WebViewportFit {

// Fits the page to the screen for windows with frames of these margins.
void Fit(const QMargins &frame);

} // namespace WebViewportFit
