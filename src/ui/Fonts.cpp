#include "Fonts.h"

#include <QFont>
#include <QStringList>

void SubstituteWindowsFonts()
{
    // Liberation Sans has Arial's metrics and the Czech letters.
    const QStringList sans{"Liberation Sans", "Arial", "DejaVu Sans"};
    QFont::insertSubstitutions("MS Sans Serif", sans);
    QFont::insertSubstitutions("@Arial Unicode MS", QStringList{"Arial Unicode MS"} + sans);
}
