#pragma once

#include "BrowserPage.h"
#include "WebSocket.h"

#include <QJsonObject>
#include <QSize>
#include <QTemporaryDir>

// Firefox, headless or on a display, driven through WebDriver BiDi, which it carries: one
// page, its script and real pointer input. Every call waits for its answer,
// up to a timeout.
class Firefox : public BrowserPage
{
public:
    // Starts the browser with a window of this size, in this language:
    // headless, unless given a display's environment.
    Firefox(QSize window, const QString &language, const QProcessEnvironment &display = {});
    ~Firefox() override;
    Firefox(const Firefox &) = delete;
    Firefox &operator=(const Firefox &) = delete;

    QString failure() const override;
    void open(const QString &url) override;
    QJsonValue evaluate(const QString &script) override;
    void click(QPointF at) override;
    QStringList pageErrors() const override { return m_pageErrors; }

private:
    QJsonObject call(const QString &method, const QJsonObject &params = {});
    void noteEvent(const QJsonObject &event);

    QTemporaryDir m_profile;
    WebSocket m_socket;
    int m_nextId = 1;
    QString m_context;
    QString m_failure;
    // What the browser printed as it started.
    QByteArray m_said;
    QStringList m_pageErrors;
};
