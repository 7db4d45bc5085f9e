#pragma once

#include <QProcess>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

// A private X server with a window manager and a session bus, and the desktop
// tools that look at it and drive it as a person would.
class XSession
{
public:
    struct Frame {
        int left = 0, right = 0, top = 0, bottom = 0;
    };

    struct WindowManager {
        QString name;
        QStringList command;
        // A Wayland compositor, which starts the session's X server
        // (XWayland) itself; {width} and {height} in its command are the
        // screen's.
        bool compositor = false;
        // A file of the manager's settings, relative to the session's home,
        // and its text: for a stock setting that stands in a test's way.
        QString settingsFile = {};
        QByteArray settings = {};
    };
    // The window managers of the common Linux desktops, as each is started:
    // those of X11 sessions, then GNOME's and KDE's Wayland compositors.
    static QList<WindowManager> commonWindowManagers();

    XSession() = default;
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // An X server of this size with a window manager (openbox unless named)
    // and a session bus, in a home of its own: every manager starts from its
    // stock configuration, but for its settings file.
    bool start(QSize screen, const WindowManager &windowManager);
    bool start(QSize screen);
    QSize screen() const { return m_screen; }
    QProcessEnvironment environment() const { return m_environment; }

    // Makes a program run in the environment keep its files in home (a
    // private folder, as XDG_RUNTIME_DIR must be), not in the user's.
    static void useHome(QProcessEnvironment &environment, const QString &home);

    // The file in which Mirbel, run in the environment, keeps its windows' frames.
    static QString frameMemoryPath(const QProcessEnvironment &environment);

    // What a program prints when asked for its options.
    static QString helpOf(const QString &program);
    // Runs a tool on the session's display and returns what it printed.
    QString run(const QString &program, const QStringList &arguments) const;
    // Starts a program on the session's display, in its environment with these
    // additions; the program's errors go to ours, its output nowhere.
    std::unique_ptr<QProcess> launch(const QString &program, const QStringList &arguments = {},
                                     const QProcessEnvironment &extra = {}) const;
    // Activates the window, then presses each of the space-separated keys (as
    // xdotool names them) a moment apart, with no modifier left held.
    void key(const QString &window, const QString &keys) const;
    // The key whose first level is this keysym, as xdotool takes a keycode:
    // given the keysym itself, xdotool may press the modifiers of another
    // level that has it too (xkb-data 2.48 gives keypad keys Alt levels).
    QString keyWithoutModifiers(quint32 keysym) const;
    // Whether the condition comes true within ten seconds, tried every 100 ms
    // while the caller's events are handled.
    static bool eventually(const std::function<bool()> &condition);

    // The visible window with exactly this title, waiting up to ten seconds; empty if none.
    QString windowNamed(const QString &title) const;
    bool isShown(const QString &title) const;
    QRect clientGeometry(const QString &window) const;
    Frame frameExtents(const QString &window) const;
    // A window with its frame, as the desktop shows it.
    QRect outerGeometry(const QString &window) const;
    // Every place (with its frame) the window with exactly this title is seen
    // at, from the moment it first becomes viewable until forMs later, watched
    // through the X server itself: empty if none becomes viewable in ten
    // seconds. A window still clipped by its manager's frame is not seen:
    // kwin maps a 1x1 frame at the origin before it sizes and places it.
    QList<QRect> placesFromFirstView(const QString &title, int forMs) const;
    // The window manager's view of a window.
    QStringList netState(const QString &window) const;
    bool isIconic(const QString &window) const;
    bool isViewable(const QString &window) const;
    // Hidden (withdrawn) windows leave the window manager's list of clients.
    bool isListed(const QString &window) const;
    QString activeWindow() const;

    void screenshot(QRect area, const QString &path) const;
    // How many pixels two pictures of the same size differ in.
    int differingPixels(const QString &first, const QString &second) const;

private:
    // The shown client window with exactly this title, not a frame that
    // carries it too; empty if none.
    QString shownClient(const QString &title) const;
    void spawn(const QString &program, const QStringList &arguments);
    bool startXServer();
    void startBus();
    QString runnableCopy(const QString &program) const;
    QStringList managerArguments(const WindowManager &windowManager) const;
    bool writeSessionTeller() const;
    bool writeSettings(const WindowManager &windowManager) const;
    bool learnCompositorsServer();
    void waitUntilManagerIsIdle() const;

    QSize m_screen;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> m_processes;
    qint64 m_busPid = 0;
};
