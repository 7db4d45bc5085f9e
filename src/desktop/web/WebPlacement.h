#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Keeps a window on the page as the page's size changes: one the user has
// not moved stays centred, one moved is brought back inside where it no
// longer fits. The page is kept at least as large as every window shown, so
// that where the browser shows less of it, the page scrolls to the rest.
class WebPlacement : public QObject
{
    Q_OBJECT

public:
    // Centres the window, shown for the first time, and keeps it on the page.
    static void centre(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WebPlacement(QWidget &window);

    void placeCentred();
    void pageResized();
    static void holdShownWindows();

    QWidget &m_window;
    QPoint m_centredAt;
};
