/*
 * Runs a private desktop session for tests: a home folder, a D-Bus session bus, an X server and a
 * window manager, or a compositor that brings its own X server. start() builds these up in the
 * order they need one another and records what it learns in m_environment, which the tools and
 * programs started later are given. Most questions about windows are put to command line tools
 * through run() and read from their text; placesFromFirstView() speaks to the server directly. The
 * destructor ends what was started, last first.
 */
#include "XSession.h"

#include "ProcessorTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb hands out replies allocated with malloc and leaves freeing them to the caller.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// The atom is created if the server does not know it yet, so NONE comes back only when the request
// failed.
xcb_atom_t Intern(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A viewable client window (one with a class) anywhere in the tree with this
// name, or 0: kwin names windows of its own after their clients.
// mutter 48 draws title bars in a client of its own, whose frame windows
// carry the client's title too: they are not the program's.
bool IsMutterFrame(xcb_connection_t *c, xcb_window_t window)
{
    static xcb_atom_t frameFor = Intern(c, "_MUTTER_FRAME_FOR");
    // Only the type matters here: a window without the property answers with type NONE.
    Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(c, xcb_get_property(c, false, window, frameFor, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    return property && property->type != XCB_ATOM_NONE;
}

// Searches depth first, testing each child before its descendants. Windows may vanish between two
// requests; their replies are then null, and they just do not match.
xcb_window_t FindViewable(xcb_connection_t *c, xcb_window_t parent, const QByteArray &title, xcb_atom_t nameAtom)
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
    if (!tree)
        return 0;
    // The list lies inside the reply, so tree has to live as long as the loop.
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // The length is in units of 4 bytes: titles of up to 1024 bytes are read whole.
        Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            c, xcb_get_property(c, false, children[i], nameAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
        Reply<xcb_get_property_reply_t> windowClass(xcb_get_property_reply(
            c, xcb_get_property(c, false, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        if (name && windowClass && xcb_get_property_value_length(windowClass.get()) > 0 && attributes
            && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && QByteArray(static_cast<const char *>(xcb_get_property_value(name.get())),
                          xcb_get_property_value_length(name.get()))
                   == title
            && !IsMutterFrame(c, children[i]))
            return children[i];
        if (const xcb_window_t found = FindViewable(c, children[i], title, nameAtom))
            return found;
    }
    return 0;
}

QRect OnRoot(xcb_connection_t *c, xcb_window_t window, xcb_window_t root)
{
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // The geometry's own position is relative to the parent, which may be a frame; translating the
    // corner 0,0 gives the place on the root. If the window has gone, the result is an empty
    // rectangle.
    Reply<xcb_translate_coordinates_reply_t> corner(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    return geometry && corner ? QRect(corner->dst_x, corner->dst_y, geometry->width, geometry->height) : QRect();
}

// Whether no ancestor clips the window: the screen can show all of it.
bool ShownWhole(xcb_connection_t *c, xcb_window_t window, xcb_window_t root)
{
    const QRect whole = OnRoot(c, window, root);
    QRect shown = whole;
    // Climbs from the window to the root and cuts away what each ancestor does not cover. A window
    // 500 high in a frame still 20 high is left with at most 20 rows, which differs from the
    // whole.
    for (xcb_window_t at = window; at != root && !shown.isEmpty();) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr));
        if (!tree)
            return false;
        at = tree->parent;
        if (at != root)
            shown &= OnRoot(c, at, root);
    }
    return !whole.isEmpty() && shown == whole;
}

QRect OuterPlace(xcb_connection_t *c, xcb_window_t window, xcb_window_t root, xcb_atom_t extentsAtom)
{
    Reply<xcb_get_property_reply_t> extents(xcb_get_property_reply(
        c, xcb_get_property(c, false, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    uint32_t frame[4] = {};
    // The value is four 32-bit numbers, 16 bytes; a missing or shorter property leaves the frame
    // at zero.
    if (extents && xcb_get_property_value_length(extents.get()) == sizeof frame)
        std::memcpy(frame, xcb_get_property_value(extents.get()), sizeof frame);
    // The property's order is left, right, top, bottom. With 1, 1, 20, 4 a client of 393x500 at
    // 100,100 has its outer place at 99,80 with 395x524.
    return OnRoot(c, window, root).adjusted(-int(frame[0]), -int(frame[2]), int(frame[1]), int(frame[3]));
}

// xcb finds the display's authority through this process's environment,
// which is not the session's.
xcb_connection_t *Connect(const QProcessEnvironment &session)
{
    const QByteArray own = qgetenv("XAUTHORITY");
    // An empty variable and an unset one read the same through qgetenv, so this is kept to restore
    // the right one.
    const bool hadOwn = qEnvironmentVariableIsSet("XAUTHORITY");
    if (session.contains("XAUTHORITY"))
        qputenv("XAUTHORITY", session.value("XAUTHORITY").toLocal8Bit());
    else
        qunsetenv("XAUTHORITY");
    // The result is not null even on failure: callers ask xcb_connection_has_error and disconnect
    // in either case.
    xcb_connection_t *c = xcb_connect(session.value("DISPLAY").toLocal8Bit().constData(), nullptr);
    if (hadOwn)
        qputenv("XAUTHORITY", own);
    else
        qunsetenv("XAUTHORITY");
    return c;
}

} // namespace

QList<XSession::WindowManager> XSession::commonWindowManagers()
{
    // The braces are filled in by managerArguments(). An entry marked true is a compositor with an
    // X server of its own, so start() runs no Xvfb for it.
    return {
        {"openbox", {"openbox"}},
        {"mutter", {"mutter", "--x11", "--replace"}},
        // Compositing off: drawn in software it slows everything else on the machine.
        {"kwin", {"env", "KWIN_COMPOSE=N", "kwin_x11"}},
        {"xfwm4", {"xfwm4"}},
        {"marco", {"marco"}},
        {"metacity", {"metacity"}},
        {"icewm", {"icewm"}},
        {"fluxbox", {"fluxbox"}},
        {"mutter-wayland", {"mutter", "--wayland", "--headless", "--virtual-monitor", "{width}x{height}"}, true},
        // KWin 6.7 asks the user whether xdotool may drive the input, and
        // the dialog takes the keys; in the test's session the input is the test's.
        {"kwin-wayland", {"kwin_wayland", "--virtual", "--xwayland", "--width", "{width}", "--height", "{height}"}, true,
         ".config/kwinrc", "[Xwayland]\nXwaylandEisNoPrompt=true\n"},
    };
}

// Tries at once, then about every 100 ms, for some 10 seconds plus the time the condition itself
// takes. Events are processed in between, so the test's own objects go on working.
bool XSession::eventually(const std::function<bool()> &condition)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (condition())
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
    return false;
}

XSession::~XSession()
{
    // The bus daemon was started by dbus-launch and is no QProcess of this object, so it is ended
    // by its id.
    if (m_busPid > 0)
        ::kill(pid_t(m_busPid), SIGTERM);
    // Backwards, so that a window manager ends while the X server it is connected to still runs.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(3000)) { // fluxbox now and then outlives the signal
            (*it)->kill();
            (*it)->waitForFinished(3000);
        }
    }
}

// The new process goes to the back of m_processes, where start() and waitUntilManagerIsIdle() look
// for the manager. A program that cannot be started is not reported here; start() notices that no
// manager answers.
void XSession::spawn(const QString &program, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    process->waitForStarted();
    m_processes.push_back(std::move(process));
}

void XSession::useHome(QProcessEnvironment &environment, const QString &home)
{
    environment.insert("HOME", home);
    // A compositor puts its Wayland socket here, and writeSessionTeller()'s script watches for it
    // here.
    environment.insert("XDG_RUNTIME_DIR", home);
    // Without these, programs fall back to the folders below HOME, so none of the developer's own
    // settings or caches are used.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.remove(name);
}

QString XSession::frameMemoryPath(const QProcessEnvironment &environment)
{
    // The default cache folder below HOME, which holds for an environment in which useHome() has
    // removed XDG_CACHE_HOME.
    return environment.value("HOME") + "/.cache/" MIRBEL_APP_ID "/frames";
}

bool XSession::startXServer()
{
    auto server = std::make_unique<QProcess>();
    server->setStandardErrorFile(QProcess::nullDevice());
    // -displayfd 1 picks a free display and prints its number.
    server->start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                           QString("%1x%2x24").arg(m_screen.width()).arg(m_screen.height())});
    // The number is printed once the server takes clients, so this also waits until it is ready.
    if (!server->waitForReadyRead(30000)) {
        qWarning("Xvfb did not start");
        return false;
    }
    // A printed "5" becomes the display ":5".
    m_environment.insert("DISPLAY", ":" + QString::fromLatin1(server->readLine()).trimmed());
    m_processes.push_back(std::move(server));
    return true;
}

// A desktop session has a session bus; without one every Qt start waits for it.
void XSession::startBus()
{
    // The bus hands its environment to the services it starts, so DISPLAY should be in
    // m_environment by now if it is known.
    const QString bus = run("dbus-launch", {"--sh-syntax"});
    // Takes the value up to the closing quote or semicolon: DBUS_SESSION_BUS_PID=123; gives 123.
    // The address holds equals signs and commas of its own, which stay in it.
    const QRegularExpression assignment(R"((DBUS_SESSION_BUS_ADDRESS|DBUS_SESSION_BUS_PID)='?([^';]+))");
    for (auto match = assignment.globalMatch(bus); match.hasNext();) {
        const auto found = match.next();
        if (found.captured(1) == "DBUS_SESSION_BUS_PID")
            m_busPid = found.captured(2).toLongLong();
        else
            m_environment.insert(found.captured(1), found.captured(2));
    }
}

// A container may withhold a capability that a compositor's file carries
// (kwin_wayland's), so that it cannot be run at all; a copy of it carries
// none and, under the same name, which kwin checks, runs the same.
QString XSession::runnableCopy(const QString &program) const
{
    // The folder made here also receives the script of writeSessionTeller(), so start() calls this
    // first. An empty result makes start() give up.
    const QString copy = m_home.filePath("bin/" + program);
    if (!QDir().mkpath(m_home.filePath("bin")) || !QFile::copy(QStandardPaths::findExecutable(program), copy))
        return {};
    return copy;
}

QStringList XSession::managerArguments(const WindowManager &windowManager) const
{
    QStringList arguments;
    // The first word is the program itself. On a 1280x1024 screen "{width}x{height}" becomes
    // "1280x1024".
    for (QString argument : windowManager.command.mid(1))
        arguments << argument.replace("{width}", QString::number(m_screen.width()))
                         .replace("{height}", QString::number(m_screen.height()));
    if (windowManager.compositor)
        arguments << "--" << m_home.filePath("bin/tell-session");
    return arguments;
}

// A compositor tells the programs it runs where its X server is: this one
// writes that down, as the session's environment, and lives as long as the
// compositor's socket (mutter ends with the program it runs). A file, as
// each compositor takes a command its own way.
bool XSession::writeSessionTeller() const
{
    // The environment is written under another name and then renamed, so learnCompositorsServer(),
    // which waits for the file to exist, cannot read half of it.
    QFile teller(m_home.filePath("bin/tell-session"));
    return teller.open(QIODevice::WriteOnly)
        && teller.write("#!/bin/sh\n"
                        "env > \"$HOME/session.env.partial\" && mv \"$HOME/session.env.partial\" \"$HOME/session.env\"\n"
                        "while [ -e \"$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY\" ]; do sleep 1; done\n")
               > 0
        && teller.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Has to come before the manager is started, which reads its settings then. No settings file is no
// failure; a short write is one.
bool XSession::writeSettings(const WindowManager &windowManager) const
{
    if (windowManager.settingsFile.isEmpty())
        return true;
    QFile file(m_home.filePath(windowManager.settingsFile));
    return QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly)
        && file.write(windowManager.settings) == windowManager.settings.size();
}

bool XSession::learnCompositorsServer()
{
    QFile session(m_home.filePath("session.env"));
    if (!eventually([&] { return session.exists(); }) || !session.open(QIODevice::ReadOnly))
        return false;
    // The equals sign belongs to the match, and the number added to the name's length skips it. A
    // line WAYLAND_DISPLAY=... does not start with DISPLAY=, so the two are not mixed up.
    for (const QByteArray &line : session.readAll().split('\n'))
        for (const char *name : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY"})
            if (line.startsWith(QByteArray(name) + '='))
                m_environment.insert(name, QString::fromLocal8Bit(line.mid(qstrlen(name) + 1)));
    m_environment.insert("XDG_SESSION_TYPE", "wayland");
    // The bus was started before the compositor's display was known; services it starts from now
    // on get these values.
    run("dbus-update-activation-environment", {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"});
    return m_environment.contains("DISPLAY");
}

bool XSession::start(QSize screen)
{
    return start(screen, {"openbox", {"openbox"}});
}

bool XSession::start(QSize screen, const WindowManager &windowManager)
{
    m_screen = screen;
    QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Values of the session the test itself runs in would lead programs to the developer's
    // display.
    for (const char *name : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        m_environment.remove(name);
    useHome(m_environment, m_home.path());
    // The bus's services (the accessibility bus among them) are started on
    // the session's display: the X server comes first, else the compositor
    // needs the bus, which is told the display once it is known.
    if (!windowManager.compositor && !startXServer())
        return false;
    startBus();
    const QString program = windowManager.compositor ? runnableCopy(windowManager.command.front())
                                                     : windowManager.command.front();
    // Evaluated left to right: the copy has made the folder before the script is written into it.
    if ((windowManager.compositor && (program.isEmpty() || !writeSessionTeller())) || !writeSettings(windowManager))
        return false;

    // On a loaded machine a manager now and then never comes up: it is
    // started again, up to three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A file left by the attempt before would be taken for the new compositor's and name a
        // server that is gone.
        QFile::remove(m_home.filePath("session.env"));
        spawn(program, managerArguments(windowManager));
        // The compositor's display has to be learnt first, as xprop needs it. A running manager
        // sets this root property to the id of a window of its own.
        if ((!windowManager.compositor || learnCompositorsServer())
            && eventually([this] { return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); })) {
            waitUntilManagerIsIdle();
            return true;
        }
        // An exit code means something only once the process has ended; -1 stands for one that
        // still runs.
        qWarning("%s did not start: exit status %d", qPrintable(windowManager.name),
                 m_processes.back()->state() == QProcess::NotRunning ? m_processes.back()->exitCode() : -1);
        m_processes.back()->kill();
        m_processes.back()->waitForFinished(3000);
        // Taken off the list, so that the next attempt's process is the last one again. The X
        // server and the bus stay for it.
        m_processes.pop_back();
    }
    return false;
}

// A manager tells it runs before it has its theme: on a busy machine
// openbox then tells an empty frame for the first window it is asked about.
// It is ready once it uses no processor for a while (3 s at most: a manager
// may be busy for good).
void XSession::waitUntilManagerIsIdle() const
{
    const qint64 manager = m_processes.back()->processId();
    for (int look = 0; look < 10; ++look) {
        // The ticks include those of the manager's children. Two equal readings 300 ms apart count
        // as idle, so the shortest wait is one such pause.
        const qint64 before = ProcessorTicks(manager);
        QThread::msleep(300);
        if (ProcessorTicks(manager) == before)
            return;
    }
}

QString XSession::helpOf(const QString &program)
{
    QProcess process;
    // Both channels are read, as a program may print its help on either. It runs in the test's own
    // environment, not the session's.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {"--help"});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAll());
}

// Blocks until the program ends, for 10 seconds at most. The exit status is not passed on: callers
// look for words in the text, in which the errors follow the normal output. A program that cannot
// be started gives an empty text.
QString XSession::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

std::unique_ptr<QProcess> XSession::launch(const QString &program, const QStringList &arguments,
                                           const QProcessEnvironment &extra) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = m_environment;
    // Inserted last, so that a variable in extra wins over the session's.
    environment.insert(extra);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    // Returned without waiting for the start; the caller owns the process, and the destructor here
    // does not end it.
    return process;
}

QString XSession::keyWithoutModifiers(quint32 keysym) const
{
    xcb_connection_t *c = Connect(m_environment);
    QString key;
    if (!xcb_connection_has_error(c)) {
        const xcb_setup_t *setup = xcb_get_setup(c);
        // Both ends count: keycodes 8 to 255 are 248 keys.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr),
            &std::free);
        if (mapping) {
            const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
            // The table has one row for each keycode, and a row's first entry is the key without
            // modifiers. With 7 entries a row, index 30 starts at entry 210 and is keycode 38 if
            // the lowest is 8. An empty result means that no key gives the symbol unmodified.
            for (int index = 0; index < count && key.isEmpty(); ++index)
                if (keysyms[index * mapping->keysyms_per_keycode] == keysym)
                    key = QString::number(setup->min_keycode + index);
        }
    }
    xcb_disconnect(c);
    return key;
}

void XSession::key(const QString &window, const QString &keys) const
{
    // Waits until the window is active, as the keys go to whichever window has the focus.
    run("xdotool", {"windowactivate", "--sync", window});
    QThread::msleep(200);
    // Blanks separate presses and a plus sign joins keys: "alt+f Return" is two presses, each with
    // a pause after it.
    for (const QString &key : keys.split(' ')) {
        run("xdotool", {"key", "--clearmodifiers", key});
        QThread::msleep(200);
    }
}

QString XSession::shownClient(const QString &title) const
{
    // Anchored at both ends, so that a longer title which contains this one does not match.
    const QStringList found = run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}).split('\n');
    for (const QString &window : found) {
        // run() adds what the tool printed as errors; only a line that begins with a digit is a
        // window id.
        if (window.isEmpty() || !window.front().isDigit())
            continue;
        const QString frameFor = run("xprop", {"-id", window, "_MUTTER_FRAME_FOR"});
        // xprop words it one way if the window lacks the property and another if the server does
        // not know its name at all. Either means that this is no frame window of mutter's.
        if (frameFor.contains("not found") || frameFor.contains("no such atom"))
            return window;
    }
    return {};
}

QString XSession::windowNamed(const QString &title) const
{
    QString window;
    // The result of the wait is not needed: after a time-out the window is still empty, which
    // tells the caller.
    eventually([&] {
        window = shownClient(title);
        return !window.isEmpty();
    });
    return window;
}

bool XSession::isShown(const QString &title) const
{
    // Looks once and does not wait, so it can also tell that a window is gone.
    return !shownClient(title).isEmpty();
}

QRect XSession::clientGeometry(const QString &window) const
{
    const QString info = run("xwininfo", {"-id", window});
    auto number = [&](const char *label) {
        // A label that is not found gives 0, so a window that no longer exists comes out as a
        // rectangle of zeros.
        return QRegularExpression(QString(label) + R"(:\s+(-?\d+))").match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

XSession::Frame XSession::frameExtents(const QString &window) const
{
    // xprop prints left, right, top, bottom after the equals sign, such as "= 1, 1, 20, 4".
    // Without the property there is no equals sign and the list is empty.
    const QString extents = run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).section('=', 1);
    const QStringList values = extents.split(',', Qt::SkipEmptyParts);
    if (values.size() != 4)
        return {};
    return {values[0].trimmed().toInt(), values[1].trimmed().toInt(), values[2].trimmed().toInt(),
            values[3].trimmed().toInt()};
}

QRect XSession::outerGeometry(const QString &window) const
{
    const Frame frame = frameExtents(window);
    return clientGeometry(window).adjusted(-frame.left, -frame.top, frame.right, frame.bottom);
}

QList<QRect> XSession::placesFromFirstView(const QString &title, int forMs) const
{
    xcb_connection_t *c = Connect(m_environment);
    QList<QRect> places;
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return places;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t nameAtom = Intern(c, "_NET_WM_NAME"), extentsAtom = Intern(c, "_NET_FRAME_EXTENTS");
    QElapsedTimer clock;
    clock.start();
    xcb_window_t window = 0;
    // Looks again without a pause, so that the first moment the window can be seen is not slept
    // through.
    while (!window && clock.elapsed() < 10000)
        window = FindViewable(c, root, title.toUtf8(), nameAtom);
    // Started anew: forMs counts from the first view, not from the call.
    clock.start();
    while (window && clock.elapsed() < forMs) {
        // Once whole, a window stays so; asked first, the place read after it
        // is one that is seen.
        if (ShownWhole(c, window, root)) {
            const QRect place = OuterPlace(c, window, root, extentsAtom);
            // Only a repeat of the last place is dropped: A, A, B, A is kept as A, B, A, so a
            // window that jumps and returns shows.
            if (places.isEmpty() || places.back() != place)
                places << place;
        }
        QThread::msleep(1);
    }
    xcb_disconnect(c);
    return places;
}

QStringList XSession::netState(const QString &window) const
{
    // Each entry keeps the blank that follows the equals sign or comma. A window without the
    // property gives an empty list.
    return run("xprop", {"-id", window, "_NET_WM_STATE"}).section('=', 1).split(',', Qt::SkipEmptyParts);
}

bool XSession::isIconic(const QString &window) const
{
    return run("xprop", {"-id", window, "WM_STATE"}).contains("Iconic");
}

bool XSession::isViewable(const QString &window) const
{
    return run("xwininfo", {"-id", window}).contains("IsViewable");
}

bool XSession::isListed(const QString &window) const
{
    const QStringList ids = run("xprop", {"-root", "_NET_CLIENT_LIST"}).section('#', 1).split(',');
    // xprop prints ids in hexadecimal while xdotool, and so the window texts used here, has them
    // in decimal: 0x1400003 is 20971523.
    for (const QString &id : ids)
        if (QString::number(id.trimmed().toUInt(nullptr, 16)) == window)
            return true;
    return false;
}

QString XSession::activeWindow() const
{
    const QString id = run("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).section('#', 1).trimmed();
    // If the property holds several values, the first is the window. No active window gives "0",
    // not an empty text.
    return QString::number(id.section(',', 0, 0).toUInt(nullptr, 16));
}

void XSession::screenshot(QRect area, const QString &path) const
{
    // An area of 300x200 at 10,20 is asked for as 300x200+10+20; repage then drops the offset, so
    // that the picture is just the area.
    run("import", {"-window", "root", "-crop",
                   QString("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                   "+repage", path});
}

int XSession::differingPixels(const QString &first, const QString &second) const
{
    // compare prints the count and exits non-zero when the pictures differ.
    return run("compare", {"-metric", "AE", first, second, "null:"}).section(' ', 0, 0).toDouble();
}
