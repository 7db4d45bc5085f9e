#pragma once

#include "MinimizeTogether.h"
#include "Unit1.h"
#include "Unit2.h"

// The program's two windows, created as at start-up: the main window first,
// then the help window, hidden. Closing the main window ends the program.
class MirbelWindows
{
public:
    MirbelWindows();
    ~MirbelWindows();
    MirbelWindows(const MirbelWindows &) = delete;
    MirbelWindows &operator=(const MirbelWindows &) = delete;

    // Shows the main window, centred on the desktop.
    void show();

    TForm1 &main() { return m_form1; }
    TForm2 &help() { return m_form2; }

private:
    TForm1 m_form1;
    TForm2 m_form2;
    MinimizeTogether m_minimizeTogether{m_form1, m_form2};
};
