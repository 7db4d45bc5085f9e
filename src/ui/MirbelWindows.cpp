#include "MirbelWindows.h"

#include "DesktopPlacement.h"

MirbelWindows::MirbelWindows()
{
    Form1 = &m_form1;
    Form2 = &m_form2;
    // The help window has no say in whether the program ends.
    m_form2.setAttribute(Qt::WA_QuitOnClose, false);
}

MirbelWindows::~MirbelWindows()
{
    Form2 = nullptr;
    Form1 = nullptr;
}

void MirbelWindows::show()
{
    ShowCentredFirstTime(m_form1);
}
