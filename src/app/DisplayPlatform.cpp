/*
 * Selects Qt's platform through the environment, so it must run before QApplication is
 * constructed.
 */
#include "DisplayPlatform.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

void ChooseDisplayPlatform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    const bool waylandSession =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariable("XDG_SESSION_TYPE") == "wayland";
    // Outside Wayland the variable stays unset and Qt picks its default.
    if (waylandSession)
        qputenv("QT_QPA_PLATFORM", QByteArray(qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb"));
}
