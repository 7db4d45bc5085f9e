/*
 * Holds back Qt's messages between construction and destruction of the object, in a list shared by
 * the handler and the destructor. A fatal message ends the process with one line worked out from
 * that list and the environment; otherwise the destructor passes the messages on in their order.
 */
#include "StartupFailure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

namespace {

struct Message {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler Previous = nullptr;
QList<Message> Held;

QString Platform()
{
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    // The first platform of the list without its arguments: "wayland:x;xcb" gives "wayland".
    return requested.isEmpty() ? QStringLiteral("xcb") : requested.section(';', 0, 0).section(':', 0, 0);
}

QString Cause()
{
    for (const Message &message : Held) {
        if (!message.text.contains("Could not find the Qt platform plugin"))
            continue;
        if (Platform() == "wayland")
            return QStringLiteral("this Wayland session has no X server (XWayland), and Qt's Wayland "
                                  "platform (qt6-wayland) is not installed");
        return QString("there is no display platform \"%1\" (QT_QPA_PLATFORM)").arg(Platform());
    }
    if (Platform() == "xcb") {
        const QString display = qEnvironmentVariable("DISPLAY");
        return display.isEmpty() ? QStringLiteral("no X display is set (DISPLAY is empty)")
                                 : QString("cannot connect to the X display \"%1\"").arg(display);
    }
    if (Platform() == "wayland")
        return QString("cannot connect to the Wayland display \"%1\"").arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    return QString("cannot start the display platform \"%1\"").arg(Platform());
}

void Handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        // The category is copied because the context's pointer need not outlive the call.
        Held.append({type, context.category, text});
        return;
    }
    std::fprintf(stderr, "mirbel: %s\n", qPrintable(Cause()));
    // _exit flushes no stdio buffers and runs no destructors.
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace

StartupFailure::StartupFailure()
{
    Previous = qInstallMessageHandler(Handle);
}

StartupFailure::~StartupFailure()
{
    // The earlier handler must be back first: qt_message_output calls the installed one, and
    // Handle would append to the list while the loop walks it.
    qInstallMessageHandler(Previous);
    for (const Message &message : Held)
        qt_message_output(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                          message.text);
    Held.clear();
}
