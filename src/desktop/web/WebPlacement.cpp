/*
 * Centres a window and, when its screen's geometry changes, centres it again or shifts it back
 * inside. placeCentred records the position it reached, and pageResized compares the current one
 * with it to tell whether the window has moved since.
 */
#include "WebPlacement.h"

#include "DesktopGeometry.h"
#include "WebDom.h"
#include "WebViewportFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <emscripten/val.h>

#include <string>

// The window must already have its native window, whose screen is connected to here.
WebPlacement::WebPlacement(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    window.installEventFilter(this);
    connect(window.windowHandle()->screen(), &QScreen::geometryChanged, this, &WebPlacement::pageResized);
}

void WebPlacement::centre(QWidget &window)
{
    // A second call reuses the window's placement, so its filter and connection are not doubled.
    auto *placement = window.findChild<WebPlacement *>(QString(), Qt::FindDirectChildrenOnly);
    if (!placement)
        placement = new WebPlacement(window);
    holdShownWindows();
    WebViewportFit::Fit(window.windowHandle()->frameMargins());
    placement->placeCentred();
}

void WebPlacement::placeCentred()
{
    PlaceCentred(m_window, m_window.windowHandle()->frameMargins());
    // Read back from the window, as pageResized tests for exact equality.
    m_centredAt = m_window.pos();
}

void WebPlacement::pageResized()
{
    if (!m_window.isVisible())
        return;
    WebViewportFit::Fit(m_window.windowHandle()->frameMargins());
    if (m_window.pos() == m_centredAt) {
        placeCentred();
        return;
    }
    const QRect frame = m_window.frameGeometry();
    const QPoint inside = OntoMonitors(frame, {m_window.windowHandle()->screen()->geometry()});
    // Shifted by the frame's own correction: a frame at x 900 that belongs at 700 moves the window
    // by -200.
    m_window.move(m_window.pos() + (inside - frame.topLeft()));
}

bool WebPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        holdShownWindows();
    return false;
}

// The page's element that Qt's screen fills is made at least as large as
// each window shown with its frame.
void WebPlacement::holdShownWindows()
{
    QSize least;
    // Width and height grow separately: frames of 300 by 500 and 400 by 200 need 400 by 500.
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowHandle())
            least = least.expandedTo(window->frameGeometry().size());
    emscripten::val style = QtScreenElement()["style"];
    style.set("minWidth", std::to_string(least.width()) + "px");
    style.set("minHeight", std::to_string(least.height()) + "px");
}
