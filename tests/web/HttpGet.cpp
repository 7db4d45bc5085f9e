/*
 * Sends one GET request over a plain socket and splits what comes back into status, headers and
 * body, without decoding the body.
 */
#include "HttpGet.h"

#include <QHostAddress>
#include <QList>
#include <QTcpSocket>

HttpAnswer HttpGet(quint16 port, const QByteArray &path, const QByteArray &headers)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    client.waitForConnected(5000);
    client.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n");
    QByteArray received;
    // The request asks the server to close the connection, and that close ends the loop; otherwise
    // five seconds of silence do.
    while (client.waitForReadyRead(5000))
        received += client.readAll();
    HttpAnswer answer;
    const qsizetype end = received.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = received.left(end).split('\n');
    // With no answer there is no second word, and the status stays 0.
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        // A header sent twice keeps its last value.
        answer.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    answer.body = end < 0 ? QByteArray() : received.mid(end + 4);
    return answer;
}
