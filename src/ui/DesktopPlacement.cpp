#include "DesktopPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

class CentreWhenExposed : public QObject
{
public:
    explicit CentreWhenExposed(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
        window.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            m_window.move(DesktopCentre(m_window.frameGeometry().size()));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget &m_window;
};

} // namespace

QPoint DesktopCentre(QSize outerSize)
{
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    return {std::max(0, (desktop.width() - outerSize.width()) / 2),
            std::max(0, (desktop.height() - outerSize.height()) / 2)};
}

void ShowCentred(QWidget &window)
{
    window.move(DesktopCentre(window.frameGeometry().size()));
    window.show();
    new CentreWhenExposed(window);
}
