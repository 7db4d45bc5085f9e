#include "FormFaces.h"

#include <QFont>
#include <QStringList>

void UseFormFaces()
{
    const QStringList metricCompatible{"Liberation Sans", "Arimo", "Nimbus Sans", "Arial"};
    for (const char *face : {"Microsoft Sans Serif", "Arial Unicode MS"})
        QFont::insertSubstitutions(face, metricCompatible);
}
