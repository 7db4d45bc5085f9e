#include "DesktopPlacement.h"
#include "Fonts.h"
#include "Unit1.h"

#include <QApplication>

int main()
{
    // The program takes no command line: Qt sees only the program's name.
    static int argc = 1;
    static char name[] = "mirbel";
    static char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    SubstituteWindowsFonts();

    TForm1 form1;
    Form1 = &form1;

    ShowCentred(form1);
    application.exec();
    return 0;
}
