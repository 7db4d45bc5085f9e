/*
 * Shows the window through setVisible, whichever state is asked for.
 */
#include "WebKeptAcrossHide.h"

#include <QWidget>

void WebKeptAcrossHide::showInState(bool)
{
    window().setVisible(true);
}
