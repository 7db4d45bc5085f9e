#include "ApplicationAccessible.h"
#include "DisplayPlatform.h"
#include "MirbelWindows.h"
#include "QtTranslation.h"
#include "StartupFailure.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <memory>

namespace {

// Built into the program, so that no icon theme has to be read to find it.
// Each picture is named by its size, which the build chooses.
QIcon WindowIcon()
{
    QIcon icon;
    const QDir pictures(":/icons");
    for (const QString &name : pictures.entryList(QDir::Files)) {
        const int size = name.section('.', 0, 0).toInt();
        icon.addFile(pictures.filePath(name), QSize(size, size));
    }
    return icon;
}

} // namespace

int main(int, char **)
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
    ApplicationAccessible::install();
    InstallQtTranslation(application);

    MirbelWindows windows;
    windows.show(WindowIcon());
    application.exec();
    return 0;
}
