/*
 * Opens a WebSocket with an HTTP upgrade request and then exchanges text frames on the same
 * socket, blocking up to a given time. Frame() builds what goes out, and receive() takes incoming
 * frames apart with readExactly(), answering pings itself so that callers see only text.
 * connectTo() has to succeed before the other two are used.
 */
#include "WebSocket.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRandomGenerator>

#include <array>

namespace {

constexpr quint8 Final = 0x80;
constexpr quint8 Text = 0x1;
constexpr quint8 Close = 0x8;
constexpr quint8 Ping = 0x9;
constexpr quint8 Pong = 0xA;
constexpr quint8 Masked = 0x80;

QByteArray Frame(quint8 opcode, const QByteArray &payload)
{
    QByteArray frame;
    frame.append(char(Final | opcode));
    const quint64 size = quint64(payload.size());
    // The length takes the shortest of three forms. 5 fits beside the mask bit as 0x85; 300 is
    // written as the marker 126 and the bytes 0x01 0x2C; above 65535 the marker 127 precedes eight
    // bytes.
    if (size < 126) {
        frame.append(char(Masked | size));
    } else if (size <= 0xFFFF) {
        frame.append(char(Masked | 126));
        for (int shift = 8; shift >= 0; shift -= 8)
            frame.append(char(size >> shift));
    } else {
        frame.append(char(Masked | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char(size >> shift));
    }
    // A client masks every frame it sends.
    std::array<char, 4> mask;
    for (char &byte : mask)
        byte = char(QRandomGenerator::global()->bounded(256));
    frame.append(mask.data(), mask.size());
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame.append(char(payload[i] ^ mask[size_t(i % 4)]));
    return frame;
}

} // namespace

QString WebSocket::connectTo(const QUrl &url, int timeoutMs)
{
    m_socket.connectToHost(url.host(), quint16(url.port()));
    if (!m_socket.waitForConnected(timeoutMs))
        return "no connection to " + url.toString() + ": " + m_socket.errorString();
    const QByteArray key = QByteArray::number(QRandomGenerator::global()->generate64()).toBase64();
    m_socket.write("GET " + url.path().toUtf8() + " HTTP/1.1\r\nHost: " + url.authority().toUtf8()
                   + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key
                   + "\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray answer;
    const QDeadlineTimer deadline(timeoutMs);
    while (!answer.contains("\r\n\r\n")) {
        // Buffered bytes are checked first, because waitForReadyRead() waits for new ones.
        if (!m_socket.bytesAvailable() && !m_socket.waitForReadyRead(int(deadline.remainingTime())))
            return "no answer to the WebSocket handshake";
        // Reads a byte at a time so as to stop right after the blank line; a frame that follows at
        // once stays in the socket for receive().
        answer.append(m_socket.read(1));
    }
    // The server shows that it understood the upgrade by sending back this hash of the key and the
    // protocol's fixed string.
    const QByteArray accept = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                       QCryptographicHash::Sha1).toBase64();
    if (!answer.startsWith("HTTP/1.1 101") || !answer.contains(accept))
        return "the WebSocket handshake was refused: " + QString::fromUtf8(answer.left(answer.indexOf('\r')));
    return {};
}

bool WebSocket::send(const QByteArray &text)
{
    m_socket.write(Frame(Text, text));
    // The wait also gives false when nothing is left to write, which the second condition counts
    // as sent.
    return m_socket.waitForBytesWritten(10000) || !m_socket.bytesToWrite();
}

bool WebSocket::readExactly(qsizetype size, QByteArray &into, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    into.clear();
    while (into.size() < size) {
        if (!m_socket.bytesAvailable() && !m_socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        into.append(m_socket.read(size - into.size()));
    }
    return true;
}

std::optional<QByteArray> WebSocket::receive(int timeoutMs)
{
    // One deadline covers every frame read here, so pings do not prolong the wait.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QByteArray head;
        if (!readExactly(2, head, int(deadline.remainingTime())))
            return std::nullopt;
        const quint8 opcode = quint8(head[0]) & 0x0F;
        quint64 size = quint8(head[1]) & 0x7F;
        if (size >= 126) {
            QByteArray extended;
            if (!readExactly(size == 126 ? 2 : 8, extended, int(deadline.remainingTime())))
                return std::nullopt;
            // The marker gives way to the real length: 0x01 0x2C gives 1 << 8 | 0x2C = 300.
            size = 0;
            for (char byte : extended)
                size = size << 8 | quint8(byte);
        }
        QByteArray payload;
        // The payload is read whatever the opcode, since the next frame's head begins right after
        // it. Frames other than text, close and ping are then dropped.
        if (!readExactly(qsizetype(size), payload, int(deadline.remainingTime())))
            return std::nullopt;
        if (opcode == Text)
            return payload;
        if (opcode == Close)
            return std::nullopt;
        if (opcode == Ping)
            m_socket.write(Frame(Pong, payload));
    }
}
