#include "DesktopPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Centres the window again once its frame has turned out to be another size
// than the one it was centred by.
class CentreWhenFramed : public QObject
{
public:
    CentreWhenFramed(QWidget &window, QSize centredSize)
        : QObject(&window)
        , m_window(window)
        , m_centredSize(centredSize)
    {
        window.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            const QSize framedSize = m_window.frameGeometry().size();
            if (framedSize != m_centredSize)
                m_window.move(DesktopCentre(framedSize));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget &m_window;
    QSize m_centredSize;
};

} // namespace

QPoint DesktopCentre(QSize outerSize)
{
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    return {std::max(0, (desktop.width() - outerSize.width()) / 2),
            std::max(0, (desktop.height() - outerSize.height()) / 2)};
}

void ShowCentredFirstTime(QWidget &window)
{
    // Once placed, a window keeps the place it was given or moved to.
    if (window.testAttribute(Qt::WA_Moved)) {
        window.show();
        return;
    }
    // The frame is known only once the window manager has framed the window.
    const QSize outerSize = window.frameGeometry().size();
    window.move(DesktopCentre(outerSize));
    window.show();
    new CentreWhenFramed(window, outerSize);
}
