#pragma once

#include "forms/Unit1.h"
#include "forms/Unit2.h"

#include <QIcon>

#include <optional>

// The program's two windows: the main window, and the help window, hidden.
// Closing the main window ends the program.
class MirbelWindows
{
public:
    MirbelWindows();
    ~MirbelWindows();
    MirbelWindows(const MirbelWindows &) = delete;
    MirbelWindows &operator=(const MirbelWindows &) = delete;

    // Shows the main window, centred on the desktop, and builds the help
    // window. Both windows get the icon once the main window's first frame is
    // out: before, its pixels hold the window manager up as it maps the window.
    void show(const QIcon &icon = QIcon());

    TForm1 &main() { return m_form1; }
    TForm2 &help();

private:
    void createHelp();

    TForm1 m_form1;
    std::optional<TForm2> m_form2;
};
