#pragma once

#include <QObject>
#include <QRect>

#include <optional>

class QWidget;

// What a window was like when the program last hid it, so that showing it again
// brings back exactly that: window managers differ in where they leave a
// hidden window and in whether its minimized state survives the hide.
class KeptAcrossHide : public QObject
{
    Q_OBJECT

public:
    explicit KeptAcrossHide(QWidget &window);

    // Shows the window where, at the size and in the state it was hidden.
    void showAsLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void putBackOnceRestored();
    void notePlace();
    QRect normalGeometry() const;

    struct Kept {
        QRect normalGeometry;
        Qt::WindowStates states;
    };
    QWidget &m_window;
    QRect m_normalGeometry;
    // A place that fills the desktop's height or width, not yet known to be
    // the user's: a manager that is maximizing may resize the window before
    // it tells the state (fluxbox).
    std::optional<QRect> m_fillingGeometry;
    std::optional<Kept> m_kept;
    // Where the window, shown again maximized, goes when it is restored.
    std::optional<QRect> m_restoreTo;
    bool m_restoring = false; // restored by the manager, not yet put back
};
