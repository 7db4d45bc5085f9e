#include "MirbelWindows.h"

#include "DesktopPlacement.h"

MirbelWindows::MirbelWindows()
{
    Form1 = &m_form1;
}

MirbelWindows::~MirbelWindows()
{
    Form2 = nullptr;
    Form1 = nullptr;
}

// The help window is built once the main window is mapped, while the window
// manager frames it, which the first frame waits for anyway; it exists before
// any input can reach the menu that shows it, and its frame is asked for by then.
void MirbelWindows::show()
{
    ShowCentredFirstTime(m_form1, [this] {
        createHelp();
        AskFrameInAdvance(*m_form2);
    });
}

TForm2 &MirbelWindows::help()
{
    createHelp();
    return *m_form2;
}

void MirbelWindows::createHelp()
{
    if (m_form2)
        return;
    m_form2.emplace();
    Form2 = &*m_form2;
    // The help window has no say in whether the program ends.
    m_form2->setAttribute(Qt::WA_QuitOnClose, false);
    m_minimizeTogether.emplace(m_form1, *m_form2);
}
