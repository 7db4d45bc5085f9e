#pragma once

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Headless Chromium driven through the DevTools protocol over a pipe: one
// page, its script, real input events and screenshots. Every call waits for
// its answer, up to a timeout.
class Browser
{
public:
    // Starts the browser with a window of this size, in this language.
    Browser(QSize window, const QString &language);
    ~Browser();
    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    // Empty if the browser is running; otherwise why not, with the end of
    // what the browser printed.
    QString failure() const;

    void open(const QString &url);
    // Runs the script in every page opened after, before the page's own.
    void addScriptOnNewDocument(const QString &script);
    // The value of a script's last expression, a promise's result if it is one.
    QJsonValue evaluate(const QString &script);
    // Whether the script's value became true within the time.
    bool waitFor(const QString &script, int timeoutMs = 20000);
    void click(QPointF at);
    void doubleClick(QPointF at);
    // Drags with the left button held, as a user moves a window by its title.
    void drag(QPointF from, QPointF to);
    // Makes the page's viewport this size, as a resized browser window does.
    void resizeViewport(QSize size);
    // Presses and releases a key; modifiers 1 Alt, 2 Ctrl, 4 Meta, 8 Shift.
    void key(const QString &key, const QString &code, int windowsKeyCode, int modifiers = 0);
    QImage screenshot();
    // What the page's accessibility tree holds: each node's role and name.
    QList<QPair<QString, QString>> accessibilityTree();
    // Every exception the page's scripts left uncaught and every error they
    // logged, so far.
    QStringList pageErrors() const { return m_pageErrors; }

private:
    QJsonObject call(const QString &method, const QJsonObject &params = {});
    bool readMessage(QJsonObject &message, int timeoutMs);
    void noteEvent(const QJsonObject &event);

    QTemporaryDir m_profile;
    QProcess m_process;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    QByteArray m_pending;
    int m_nextId = 1;
    QString m_session;
    QString m_failure;
    QStringList m_pageErrors;
};
