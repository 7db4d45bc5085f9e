/*
 * Starts Chromium with a throwaway profile and exchanges JSON messages with it over two pipes,
 * each message ended by a null byte. The constructor attaches to the first page it finds and keeps
 * the session's id, which call() adds to later commands. The public methods build a command's
 * parameters and leave the rest to call(), which numbers the command, writes it and reads until
 * the answer with that number arrives. Events met on the way go to noteEvent(), so page errors are
 * gathered only while some call is reading. A failed call gives an empty object and leaves its
 * reason in m_failure.
 */
#include "Browser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Limits the wait for one message, not for a whole call: each event that arrives while call()
// waits starts another 30 seconds.
constexpr int AnswerTimeoutMs = 30000;

} // namespace

// A step that fails sets m_failure and returns. If that happens before the process is started, the
// descriptors stay -1 and call() returns empty objects at once.
Browser::Browser(QSize window, const QString &language, const QProcessEnvironment &display)
{
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty()) {
        m_failure = "chromium is not installed";
        return;
    }
    // Close-on-exec keeps these descriptors out of the browser, which is to have only the copies
    // made as 3 and 4 below.
    int toBrowser[2], fromBrowser[2];
    if (pipe2(toBrowser, O_CLOEXEC) != 0 || pipe2(fromBrowser, O_CLOEXEC) != 0) {
        m_failure = "no pipe for the browser";
        return;
    }
    // No offer to translate the page, which a browser on a display makes in
    // a bar of its own, in the keyboard's way.
    QDir().mkpath(m_profile.filePath("Default"));
    QFile preferences(m_profile.filePath("Default/Preferences"));
    if (!preferences.open(QIODevice::WriteOnly) || preferences.write(R"({"translate": {"enabled": false}})") < 0) {
        m_failure = "cannot write the browser's profile";
        return;
    }
    // Closing flushes the file, which must be complete before the browser starts and reads it.
    preferences.close();
    // A browser that has ended (closed by its own window's button) is told
    // so by a failed call, not by a signal that ends the test.
    std::signal(SIGPIPE, SIG_IGN);
    // The protocol runs over the browser's descriptors 3 (in) and 4 (out).
    m_process.setChildProcessModifier([toBrowser, fromBrowser] {
        // Runs in the child between fork and exec; a copy made by dup2() does not carry the
        // close-on-exec flag.
        dup2(toBrowser[0], 3);
        dup2(fromBrowser[1], 4);
    });
    // What the browser says goes to a file of its own, shown when it fails.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(m_profile.filePath("browser.log"));
    // --test-type: no bar that warns of --no-sandbox in the window.
    QStringList arguments{"--no-sandbox", "--test-type", "--remote-debugging-pipe", "--no-first-run",
                          "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                          "--force-renderer-accessibility", "--lang=" + language,
                          "--user-data-dir=" + m_profile.path(),
                          QString("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                          "about:blank"};
    if (display.contains("DISPLAY"))
        m_process.setProcessEnvironment(display);
    else
        arguments.prepend("--headless");
    // After the start, this process closes the two ends that belong to the browser. If it kept
    // them, read() would not report the end of the stream once the browser has gone, and a write
    // would not fail.
    m_process.start(chromium, arguments);
    ::close(toBrowser[0]);
    ::close(fromBrowser[1]);
    m_toBrowser = toBrowser[1];
    m_fromBrowser = fromBrowser[0];
    if (!m_process.waitForStarted()) {
        m_failure = "chromium did not start";
        return;
    }
    // m_session is still empty, so this call and the attaching one address the browser itself; the
    // commands after them reach the page.
    const QJsonArray targets = call("Target.getTargets").value("targetInfos").toArray();
    for (const QJsonValue &target : targets)
        if (target["type"].toString() == "page") {
            m_session = call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}})
                            .value("sessionId")
                            .toString();
            break;
        }
    if (m_session.isEmpty()) {
        m_failure = "no page in the browser";
        return;
    }
    // The browser sends a domain's events only once the domain is enabled, and noteEvent() lives
    // on those of Runtime.
    call("Page.enable");
    call("Runtime.enable");
    call("Accessibility.enable");
    // The page has the keyboard focus, as in a browser window in front.
    call("Emulation.setFocusEmulationEnabled", {{"enabled", true}});
}

Browser::~Browser()
{
    if (m_toBrowser >= 0)
        ::close(m_toBrowser);
    if (m_fromBrowser >= 0)
        ::close(m_fromBrowser);
    // The browser has to end before the members are destroyed, because m_profile then removes the
    // directory the browser writes to.
    endBrowser();
}

QString Browser::failure() const
{
    if (m_failure.isEmpty())
        return {};
    QFile log(m_profile.filePath("browser.log"));
    if (!log.open(QIODevice::ReadOnly))
        return m_failure;
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split('\n');
    // Keeps the last 40 lines: of 100 it skips 60, and of 10 it skips none, since max() holds the
    // start at 0.
    return m_failure + "\nthe browser's last words:\n" + lines.mid(std::max<qsizetype>(0, lines.size() - 40)).join('\n');
}

// Takes the next whole message out of m_pending, reading from the pipe until there is one. False
// means that the time ran out, the browser closed its end or reading failed.
bool Browser::readMessage(QJsonObject &message, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // One read can bring several messages or part of one. With one and a half pending, the
        // first is returned and the half waits for the bytes that complete it.
        if (const qsizetype end = m_pending.indexOf('\0'); end >= 0) {
            message = QJsonDocument::fromJson(m_pending.left(end)).object();
            m_pending.remove(0, end + 1);
            return true;
        }
        pollfd ready{m_fromBrowser, POLLIN, 0};
        // Past the deadline remainingTime() is 0: poll() no longer waits, but still finds bytes
        // that are already there.
        if (poll(&ready, 1, int(deadline.remainingTime())) <= 0)
            return false;
        char buffer[65536];
        const ssize_t got = ::read(m_fromBrowser, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_pending.append(buffer, got);
    }
}

QJsonObject Browser::call(const QString &method, const QJsonObject &params)
{
    if (m_fromBrowser < 0)
        return {};
    // Numbers start at 1 because a message without an id reads as 0 in the comparison below and
    // must not pass for an answer.
    const int id = m_nextId++;
    QJsonObject command{{"id", id}, {"method", method}, {"params", params}};
    if (!m_session.isEmpty())
        command["sessionId"] = m_session;
    const QByteArray bytes = QJsonDocument(command).toJson(QJsonDocument::Compact) + '\0';
    if (::write(m_toBrowser, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
        m_failure = "the browser stopped reading";
        return {};
    }
    QJsonObject message;
    // An answer with another number, such as a late one to a call that had timed out, is read and
    // dropped.
    while (readMessage(message, AnswerTimeoutMs)) {
        if (!message.contains("id"))
            noteEvent(message);
        if (message.value("id").toInt() == id) {
            // A refused command becomes the failure, yet later calls are still sent.
            if (message.contains("error"))
                m_failure = method + ": " + message["error"].toObject()["message"].toString();
            return message.value("result").toObject();
        }
    }
    m_failure = method + ": no answer from the browser";
    return {};
}

void Browser::noteEvent(const QJsonObject &event)
{
    const QJsonObject params = event["params"].toObject();
    if (event["method"] == "Runtime.exceptionThrown") {
        const QJsonObject details = params["exceptionDetails"].toObject();
        // A thrown value that has no description is recorded by the event's general text instead.
        m_pageErrors << details["exception"]["description"].toString(details["text"].toString());
    } else if (event["method"] == "Runtime.consoleAPICalled" && params["type"] == "error") {
        QStringList words;
        // A string argument carries a value and an object a description; whichever is missing adds
        // an empty string.
        for (const QJsonValue &argument : params["args"].toArray())
            words << argument["value"].toVariant().toString() + argument["description"].toString();
        m_pageErrors << words.join(' ');
    }
}

void Browser::open(const QString &url)
{
    // Does not wait for the page to load; a test that needs it loaded uses waitFor() afterwards.
    call("Page.navigate", {{"url", url}});
}

QStringList Browser::installabilityErrors()
{
    QStringList errors;
    for (const QJsonValue &error : call("Page.getInstallabilityErrors").value("installabilityErrors").toArray())
        errors << error["errorId"].toString();
    return errors;
}

void Browser::addScriptOnNewDocument(const QString &script)
{
    call("Page.addScriptToEvaluateOnNewDocument", {{"source", script}});
}

QJsonValue Browser::evaluate(const QString &script)
{
    // The answer comes once a promise has settled, with the value itself instead of a handle to
    // it. A script that gives undefined has no value field, which waitFor() counts as false.
    const QJsonObject result =
        call("Runtime.evaluate", {{"expression", script}, {"returnByValue", true}, {"awaitPromise", true}});
    return result.value("result").toObject().value("value");
}

namespace {

QJsonObject Point(QPointF at)
{
    return {{"x", at.x()}, {"y", at.y()}};
}

} // namespace

void Browser::click(QPointF at)
{
    for (const char *type : {"mouseMoved", "mousePressed", "mouseReleased"})
        call("Input.dispatchMouseEvent",
             {{"type", type}, {"x", at.x()}, {"y", at.y()}, {"button", "left"}, {"clickCount", 1}});
}

void Browser::doubleClick(QPointF at)
{
    call("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", at.x()}, {"y", at.y()}});
    // The second press carries a count of 2, which makes the page see a double click and not two
    // single ones.
    for (int count : {1, 2})
        for (const char *type : {"mousePressed", "mouseReleased"})
            call("Input.dispatchMouseEvent",
                 {{"type", type}, {"x", at.x()}, {"y", at.y()}, {"button", "left"}, {"clickCount", count}});
}

void Browser::drag(QPointF from, QPointF to)
{
    call("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", from.x()}, {"y", from.y()}});
    call("Input.dispatchMouseEvent",
         {{"type", "mousePressed"}, {"x", from.x()}, {"y", from.y()}, {"button", "left"}, {"clickCount", 1}});
    constexpr int Steps = 10;
    // Step 0 would repeat the point of the press. From (0, 0) to (100, 50), step 3 gives (30, 15)
    // and step 10 the end itself, where the button is released.
    for (int step = 1; step <= Steps; ++step) {
        const QPointF at = from + (to - from) * step / Steps;
        // The buttons field is a mask of those held, 1 for the left; it marks the move as part of
        // a drag.
        call("Input.dispatchMouseEvent",
             {{"type", "mouseMoved"}, {"x", at.x()}, {"y", at.y()}, {"button", "left"}, {"buttons", 1}});
    }
    call("Input.dispatchMouseEvent",
         {{"type", "mouseReleased"}, {"x", to.x()}, {"y", to.y()}, {"button", "left"}, {"clickCount", 1}});
}

void Browser::resizeViewport(QSize size)
{
    call("Emulation.setDeviceMetricsOverride",
         {{"width", size.width()}, {"height", size.height()}, {"deviceScaleFactor", 1}, {"mobile", false}});
}

void Browser::throttleNetwork(double bitsPerSecond, int latencyMs)
{
    // The protocol counts bytes: 8000000 bits a second become 1000000. The command replaces
    // earlier conditions, so it also ends an offline state.
    network("Network.emulateNetworkConditions", {{"offline", false}, {"latency", latencyMs},
                                                 {"downloadThroughput", bitsPerSecond / 8},
                                                 {"uploadThroughput", bitsPerSecond / 8}});
}

void Browser::takeNetworkAway(bool offline)
{
    // Here -1 means no limit, so calling this with false also lifts a throttle set before.
    network("Network.emulateNetworkConditions",
            {{"offline", offline}, {"latency", 0}, {"downloadThroughput", -1}, {"uploadThroughput", -1}});
}

void Browser::useCache(bool use)
{
    network("Network.setCacheDisabled", {{"cacheDisabled", !use}});
}

void Browser::useServiceWorker(bool use)
{
    network("Network.setBypassServiceWorker", {{"bypass", !use}});
}

// The network's commands take effect once the browser watches it, which
// slows every load from then on.
void Browser::network(const QString &method, const QJsonObject &params)
{
    if (!m_networkWatched)
        call("Network.enable");
    m_networkWatched = true;
    call(method, params);
}

void Browser::emulateTouchScreen(QSize size, double pixelRatio)
{
    // A square counts as upright; 390 by 844 gives angle 0, and 844 by 390 gives 90.
    const bool portrait = size.height() >= size.width();
    call("Emulation.setDeviceMetricsOverride",
         {{"width", size.width()}, {"height", size.height()}, {"deviceScaleFactor", pixelRatio}, {"mobile", true},
          {"screenOrientation", QJsonObject{{"type", portrait ? "portraitPrimary" : "landscapePrimary"},
                                            {"angle", portrait ? 0 : 90}}}});
    call("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}});
}

void Browser::swipe(QPointF from, QPointF to)
{
    call("Input.dispatchTouchEvent", {{"type", "touchStart"}, {"touchPoints", QJsonArray{Point(from)}}});
    constexpr int Steps = 10;
    // For tap() both points are the same: no move is sent, and the page gets just a touch and its
    // end.
    for (int step = 1; step <= Steps && from != to; ++step)
        call("Input.dispatchTouchEvent",
             {{"type", "touchMove"}, {"touchPoints", QJsonArray{Point(from + (to - from) * step / Steps)}}});
    call("Input.dispatchTouchEvent", {{"type", "touchEnd"}, {"touchPoints", QJsonArray{}}});
}

void Browser::key(const QString &key, const QString &code, int windowsKeyCode, int modifiers)
{
    QJsonObject event{{"key", key}, {"code", code}, {"windowsVirtualKeyCode", windowsKeyCode},
                      {"modifiers", modifiers}};
    // The mask 3 covers Alt (1) and Ctrl (2). A with Shift gives 8 & 3 = 0 and types its letter; c
    // with Ctrl gives 2 and is sent without text, as is Enter, whose name is longer than one
    // character.
    event["type"] = key.size() == 1 && !(modifiers & 3) ? "keyDown" : "rawKeyDown";
    if (key.size() == 1 && !(modifiers & 3))
        event["text"] = key;
    call("Input.dispatchKeyEvent", event);
    event["type"] = "keyUp";
    event.remove("text");
    call("Input.dispatchKeyEvent", event);
}

QImage Browser::screenshot()
{
    // The picture comes as Base64 text; after a failed call there are no bytes, and the image
    // returned is null.
    const QByteArray png = QByteArray::fromBase64(call("Page.captureScreenshot").value("data").toString().toLatin1());
    return QImage::fromData(png, "PNG");
}

QList<QPair<QString, QString>> Browser::accessibilityTree()
{
    QList<QPair<QString, QString>> nodes;
    const QJsonArray all = call("Accessibility.getFullAXTree").value("nodes").toArray();
    for (const QJsonValue &node : all)
        nodes.append({node["role"]["value"].toString(), node["name"]["value"].toString()});
    return nodes;
}
