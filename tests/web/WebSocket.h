#pragma once

#include <QByteArray>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

// A WebSocket client that waits for each message, for a browser's remote
// protocol on this machine: text messages, unfragmented, as browsers send
// them.
class WebSocket
{
public:
    // Empty if connected; otherwise why not.
    QString connectTo(const QUrl &url, int timeoutMs);
    bool send(const QByteArray &text);
    // The next text message, or nothing once the time is up or the
    // connection gone.
    std::optional<QByteArray> receive(int timeoutMs);

private:
    bool readExactly(qsizetype size, QByteArray &into, int timeoutMs);

    QTcpSocket m_socket;
};
