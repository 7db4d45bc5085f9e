#include "FormFaces.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void UseFormFaces()
{
    // Faces built into the program (where the platform has none to offer,
    // as in a browser), added once.
    static const bool builtInAdded = [] {
        const QDir faces(":/fonts");
        for (const QString &name : faces.entryList(QDir::Files))
            QFontDatabase::addApplicationFont(faces.filePath(name));
        return true;
    }();
    Q_UNUSED(builtInAdded);
    const QStringList metricCompatible{"Liberation Sans", "Arimo", "Nimbus Sans", "Arial"};
    for (const char *face : {"Microsoft Sans Serif", "Arial Unicode MS"})
        QFont::insertSubstitutions(face, metricCompatible);
}
