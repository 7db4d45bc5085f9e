#include "DesktopPlacement.h"
#include "Fonts.h"
#include "MinimizeTogether.h"
#include "Unit1.h"
#include "Unit2.h"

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
    TForm2 form2;
    Form2 = &form2;
    // Closing the main window ends the program, whatever the help window shows.
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    MinimizeTogether minimizeTogether(form1, form2);

    ShowCentredFirstTime(form1);
    application.exec();
    return 0;
}
