#pragma once

#include <QByteArray>
#include <QMap>

// One answer of a server on this machine, as a browser receives it.
struct HttpAnswer {
    int status = 0;
    QMap<QByteArray, QByteArray> headers; // by lower-case name
    QByteArray body;
};

// Asks the server on 127.0.0.1 at this port for the path, with these
// further header lines (each ending in CR LF), and reads the whole answer.
HttpAnswer HttpGet(quint16 port, const QByteArray &path, const QByteArray &headers = {});
