/*
 * Starts Firefox with a fresh profile, reads from its output the address where it listens, and
 * drives its first page through JSON commands over a WebSocket. The constructor must open the
 * session before it can subscribe to log entries or ask for the page, whose id in m_context goes
 * with each later navigation, script and click. Commands pass through call(), which waits for the
 * answer with the same number and hands events met meanwhile to noteEvent(). The first failure
 * stays in m_failure and stops further commands.
 */
#include "Firefox.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Bounds the wait for the address, for the connection and for each message that call() reads.
constexpr int AnswerTimeoutMs = 30000;

// A profile that starts as a player's would, without first-run pages or
// reports home.
const char Preferences[] = R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
user_pref("intl.accept_languages", "%1");
)";

} // namespace

Firefox::Firefox(QSize window, const QString &language, const QProcessEnvironment &display)
{
    const QString firefox = QStandardPaths::findExecutable("firefox-esr");
    if (firefox.isEmpty()) {
        m_failure = "firefox-esr is not installed";
        return;
    }
    QFile preferences(m_profile.filePath("user.js"));
    if (!preferences.open(QIODevice::WriteOnly)
        || preferences.write(QString(Preferences).arg(language).toUtf8()) < 0) {
        m_failure = "cannot write the browser's profile";
        return;
    }
    // Closing flushes the preferences, which the browser reads as it starts.
    preferences.close();
    // Puts both output streams into the one that readAll() reads, so the address is found
    // whichever stream carries it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the browser choose a free port, which is why its address has to be read from
    // what it prints.
    QStringList arguments{"--no-remote", "--profile", m_profile.path(), "--remote-debugging-port=0", "--width",
                          QString::number(window.width()), "--height", QString::number(window.height()),
                          "about:blank"};
    if (display.contains("DISPLAY")) {
        // Firefox serves the accessibility bus where a desktop asks for it.
        QProcessEnvironment environment = display;
        environment.insert("GNOME_ACCESSIBILITY", "1");
        m_process.setProcessEnvironment(environment);
    } else {
        arguments.prepend("--headless");
    }
    m_process.start(firefox, arguments);
    if (!m_process.waitForStarted()) {
        m_failure = "firefox-esr did not start";
        return;
    }
    // The browser says where it listens as it starts.
    static const QRegularExpression listening("WebDriver BiDi listening on (ws://\\S+)");
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    QRegularExpressionMatch match;
    // The whole text is searched again after each read, since the phrase may arrive in pieces.
    while (!(match = listening.match(QString::fromUtf8(m_said))).hasMatch()) {
        // Also false when the browser ends early, so a crash at the start does not use up the
        // whole timeout.
        if (!m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            m_failure = "firefox-esr did not say where it listens";
            return;
        }
        m_said += m_process.readAll();
    }
    if (const QString refused = m_socket.connectTo(QUrl(match.captured(1) + "/session"), AnswerTimeoutMs);
        !refused.isEmpty()) {
        m_failure = refused;
        return;
    }
    call("session.new", {{"capabilities", QJsonObject()}});
    // Without this subscription the browser sends no log entries and pageErrors() would stay
    // empty.
    call("session.subscribe", {{"events", QJsonArray{"log.entryAdded"}}});
    const QJsonArray contexts = call("browsingContext.getTree").value("contexts").toArray();
    if (contexts.isEmpty()) {
        m_failure = "no page in the browser";
        return;
    }
    m_context = contexts.first()["context"].toString();
}

Firefox::~Firefox()
{
    // Ends the browser while m_profile still exists, since destroying that member removes the
    // directory the browser works in.
    endBrowser();
}

QString Firefox::failure() const
{
    if (m_failure.isEmpty())
        return {};
    // m_said is filled only until the address is found, so these words come from the browser's
    // start; at most 4000 bytes of them are shown.
    return m_failure + "\nthe browser's last words:\n" + QString::fromUtf8(m_said.right(4000));
}

QJsonObject Firefox::call(const QString &method, const QJsonObject &params)
{
    // After one failure, a refused command included, each later call returns at once. The first
    // reason is thus kept, and a test does not wait out the timeout again for every step.
    if (!m_failure.isEmpty())
        return {};
    const int id = m_nextId++;
    const QJsonObject command{{"id", id}, {"method", method}, {"params", params}};
    if (!m_socket.send(QJsonDocument(command).toJson(QJsonDocument::Compact))) {
        m_failure = method + ": the browser stopped reading";
        return {};
    }
    // Reads on past events and past answers with other numbers; an empty optional means that the
    // time is up or the connection gone.
    while (const std::optional<QByteArray> text = m_socket.receive(AnswerTimeoutMs)) {
        const QJsonObject message = QJsonDocument::fromJson(*text).object();
        if (message["type"] == "event")
            noteEvent(message);
        else if (message["id"].toInt() == id) {
            // The readable message is preferred; without one, the error's code stands in.
            if (message["type"] == "error")
                m_failure = method + ": " + message["message"].toString(message["error"].toString());
            return message["result"].toObject();
        }
    }
    m_failure = method + ": no answer from the browser";
    return {};
}

void Firefox::noteEvent(const QJsonObject &event)
{
    const QJsonObject params = event["params"].toObject();
    // Log entries cover both uncaught exceptions and console calls, so one test of the level finds
    // both.
    if (event["method"] == "log.entryAdded" && params["level"] == "error")
        m_pageErrors << params["text"].toString();
}

void Firefox::open(const QString &url)
{
    // With wait set to none the answer does not wait for the page to load; waitFor() is the way to
    // wait for it.
    call("browsingContext.navigate", {{"context", m_context}, {"url", url}, {"wait", "none"}});
}

// The script's value comes back as JSON, which BiDi's own form of values
// would only have to be turned into.
QJsonValue Firefox::evaluate(const QString &script)
{
    // Writing the script as a JSON array of one string escapes its quotes and line breaks. The
    // script 1+1 becomes ["1+1"], from which [0] takes the string back inside the page.
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{script}).toJson(QJsonDocument::Compact));
    // Called as (0, eval), eval runs the script in the global scope and gives the value of its
    // last expression; await then settles a promise.
    const QString expression = QString("(async () => JSON.stringify(await (0, eval)(%1[0])))()").arg(quoted);
    const QJsonObject result = call("script.evaluate", {{"expression", expression},
                                                        {"target", QJsonObject{{"context", m_context}}},
                                                        {"awaitPromise", true}});
    // A thrown exception is no success, and JSON.stringify gives no string for undefined. Both
    // come back as Undefined, which waitFor() takes as false.
    if (result["type"] != "success" || result["result"]["type"] != "string")
        return QJsonValue::Undefined;
    const QByteArray json = result["result"]["value"].toString().toUtf8();
    // A JSON document has an array or object at its root here, so the text true is parsed as
    // [true] and its first element taken.
    return QJsonDocument::fromJson("[" + json + "]").array().first();
}

void Firefox::click(QPointF at)
{
    // The steps run in this order, on whole pixels: 10.6 is sent as 11. Button 0 is the left one.
    const QJsonArray pointer{
        QJsonObject{{"type", "pointerMove"}, {"x", qRound(at.x())}, {"y", qRound(at.y())}},
        QJsonObject{{"type", "pointerDown"}, {"button", 0}},
        QJsonObject{{"type", "pointerUp"}, {"button", 0}},
    };
    call("input.performActions",
         {{"context", m_context},
          {"actions", QJsonArray{QJsonObject{{"type", "pointer"}, {"id", "mouse"},
                                             {"parameters", QJsonObject{{"pointerType", "mouse"}}},
                                             {"actions", pointer}}}}});
}
