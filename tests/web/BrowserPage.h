#pragma once

#include <QJsonValue>
#include <QPointF>
#include <QProcess>
#include <QString>
#include <QStringList>

// A page in a browser, driven from a test: what every engine's driver does.
class BrowserPage
{
public:
    virtual ~BrowserPage() = default;

    // Empty if the browser is running; otherwise why not, with the end of
    // what the browser printed.
    virtual QString failure() const = 0;
    virtual void open(const QString &url) = 0;
    // The value of a script's last expression, a promise's result if it is one.
    virtual QJsonValue evaluate(const QString &script) = 0;
    virtual void click(QPointF at) = 0;
    // Every exception the page's scripts left uncaught and every error they
    // logged, so far.
    virtual QStringList pageErrors() const = 0;
    // The browser's first process.
    qint64 processId() const { return m_process.processId(); }

    // Whether the script's value became true within the time.
    bool waitFor(const QString &script, int timeoutMs = 20000);

protected:
    // Asks the browser to end, and ends it if it will not.
    void endBrowser();

    QProcess m_process;
};
