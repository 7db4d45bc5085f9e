#include "ApplicationAccessible.h"
#include "DisplayPlatform.h"
#include "MirbelWindows.h"
#include "QtTranslation.h"
#include "StartupFailure.h"

#include <QApplication>
#include <QIcon>

#include <memory>

namespace {

// Built into the program, so that no icon theme has to be read to find it.
QIcon WindowIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addFile(QString(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main()
{
    // The program takes no command line: Qt sees only the program's name.
    static int argc = 1;
    static char name[] = "mirbel";
    static char *argv[] = {name, nullptr};
    ChooseDisplayPlatform();
    auto startup = std::make_unique<StartupFailure>();
    QApplication application(argc, argv);
    startup.reset();
    // The window class on X11 is the application's name; the desktop entry
    // names the same class, so the running window joins its entry and icon.
    QApplication::setApplicationName(MIRBEL_APP_ID);
    QGuiApplication::setDesktopFileName(MIRBEL_APP_ID);
    QApplication::setWindowIcon(WindowIcon());
    ApplicationAccessible::install();
    InstallQtTranslation(application);

    MirbelWindows windows;
    windows.show();
    application.exec();
    return 0;
}
