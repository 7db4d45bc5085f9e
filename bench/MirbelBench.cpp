// Mirbel's own start-up, measured by the probe.
#include "Probe.h"

#include "MirbelWindows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const char *mode = argc > 1 ? argv[1] : "startup";
    static int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QGuiApplication::setDesktopFileName(MIRBEL_APP_ID);

    MirbelWindows windows;
    // Cell (3,4): the table lies at 8,8 below the menu bar, inside its border.
    TForm1 &main = windows.main();
    probe::Run(mode, main, [&main] { return main.centralWidget()->mapTo(&main, QPoint(10 + 160, 10 + 139)); });
    windows.show();
    application.exec();
    return 0;
}
