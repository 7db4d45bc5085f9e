#include "MirbelWindows.h"

#include <QApplication>

int main()
{
    // The program takes no command line: Qt sees only the program's name.
    static int argc = 1;
    static char name[] = "mirbel";
    static char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(MIRBEL_APP_ID);

    MirbelWindows windows;
    windows.show();
    application.exec();
    return 0;
}
