#pragma once

#include <QObject>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

// What a window was like when the program last hid it, so that showing it again
// brings back exactly that: window managers differ in where they leave a
// hidden window and in whether its minimized state survives the hide. A
// platform that knows more than Qt about a window's state or its mapping
// says so through the virtual functions.
class KeptAcrossHide : public QObject
{
    Q_OBJECT

public:
    explicit KeptAcrossHide(QWidget &window);

    // Shows a window that has been shown before where, at the size and in
    // the state it was hidden, and says whether it had been.
    static bool showAgain(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Maximized, in either direction, as the platform has it now: Qt's state.
    virtual bool isMaximized() const;
    // Maps the window, starting minimized or not whatever Qt asks for: Qt
    // asks for the state it last set, not the one the window had.
    virtual void showInState(bool minimized);
    // Calls done once the platform has framed and placed the mapped window: at once.
    virtual void whenFramed(const std::function<void()> &done);
    // Whether the platform, once it has framed the window shown again, keeps
    // it maximized of itself: never.
    virtual bool keptMaximized() const;

    QWidget &window() const { return m_window; }

private:
    void showAsLeft();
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
