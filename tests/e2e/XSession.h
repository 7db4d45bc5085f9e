#pragma once

#include <QProcess>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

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

    XSession() = default;
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // An X server of this size with a window manager (openbox unless named)
    // and a session bus, in a home of its own: every manager starts from its
    // stock configuration.
    bool start(QSize screen, const QStringList &windowManager = {"openbox"});
    QSize screen() const { return m_screen; }
    QProcessEnvironment environment() const { return m_environment; }

    // Runs a tool on the session's display and returns what it printed.
    QString run(const QString &program, const QStringList &arguments) const;

    // The visible window with exactly this title, waiting up to ten seconds; empty if none.
    QString windowNamed(const QString &title) const;
    bool isShown(const QString &title) const;
    QRect clientGeometry(const QString &window) const;
    Frame frameExtents(const QString &window) const;
    // A window with its frame, as the desktop shows it.
    QRect outerGeometry(const QString &window) const;
    // Every place (with its frame) the window with exactly this title takes,
    // from the moment it first becomes viewable until forMs later, watched
    // through the X server itself: empty if none becomes viewable in ten seconds.
    QList<QRect> placesFromFirstView(const QString &title, int forMs) const;
    void screenshot(QRect area, const QString &path) const;
    // How many pixels two pictures of the same size differ in.
    int differingPixels(const QString &first, const QString &second) const;

private:
    void spawn(const QString &program, const QStringList &arguments);

    QSize m_screen;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> m_processes;
    qint64 m_busPid = 0;
};
