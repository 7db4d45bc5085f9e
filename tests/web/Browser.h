#pragma once

#include "BrowserPage.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// Chromium, headless or on a display, driven through the DevTools protocol over a pipe: one
// page, its script, real input events and screenshots. Every call waits for
// its answer, up to a timeout.
class Browser : public BrowserPage
{
public:
    // Starts the browser with a window of this size, in this language:
    // headless, unless given a display's environment.
    Browser(QSize window, const QString &language, const QProcessEnvironment &display = {});
    ~Browser() override;
    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    QString failure() const override;
    void open(const QString &url) override;
    // Runs the script in every page opened after, before the page's own.
    void addScriptOnNewDocument(const QString &script);
    QJsonValue evaluate(const QString &script) override;
    void click(QPointF at) override;
    void doubleClick(QPointF at);
    // Drags with the left button held, as a user moves a window by its title.
    void drag(QPointF from, QPointF to);
    // Makes the page's viewport this size, as a resized browser window does.
    void resizeViewport(QSize size);
    // Makes the page a phone's or a tablet's: this screen in CSS pixels,
    // upright or on its side as it is higher or wider, this many device
    // pixels to one, and touch for input.
    void emulateTouchScreen(QSize size, double pixelRatio);
    // A finger down, moved and up again, at points of the screen as shown.
    void swipe(QPointF from, QPointF to);
    void tap(QPointF at) { swipe(at, at); }
    // The network as a link of this speed and delay each way, or none.
    void throttleNetwork(double bitsPerSecond, int latencyMs);
    void takeNetworkAway(bool offline);
    // Whether pages load through the browser's cache and their service
    // worker; a first visit has neither.
    void useCache(bool use);
    void useServiceWorker(bool use);
    // Presses and releases a key; modifiers 1 Alt, 2 Ctrl, 4 Meta, 8 Shift.
    void key(const QString &key, const QString &code, int windowsKeyCode, int modifiers = 0);
    QImage screenshot();
    // What the page's accessibility tree holds: each node's role and name.
    QList<QPair<QString, QString>> accessibilityTree();
    QStringList pageErrors() const override { return m_pageErrors; }
    // Why the browser would not install the page as an app: each reason's id.
    QStringList installabilityErrors();

private:
    QJsonObject call(const QString &method, const QJsonObject &params = {});
    void network(const QString &method, const QJsonObject &params);
    bool readMessage(QJsonObject &message, int timeoutMs);
    void noteEvent(const QJsonObject &event);

    QTemporaryDir m_profile;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    QByteArray m_pending;
    int m_nextId = 1;
    QString m_session;
    QString m_failure;
    QStringList m_pageErrors;
    bool m_networkWatched = false;
};
