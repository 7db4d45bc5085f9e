/*
 * Loads Qt's base texts for the default locale and installs them in the application.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallQtTranslation(QCoreApplication &application)
{
    // A build that carries Qt's texts (the browser's) reads its own.
    const QString folder = QFileInfo::exists(":/translations") ? QStringLiteral(":/translations")
                                                                : QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Installing takes no ownership, so the application is the parent and keeps the translator
    // alive.
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(), "qtbase", "_", folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
