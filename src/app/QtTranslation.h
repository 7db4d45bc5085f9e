#pragma once

class QCoreApplication;

// Qt's own texts (the context menus of the text fields, for one) in the
// language of the user's locale, where the system has Qt's translation for it.
void InstallQtTranslation(QCoreApplication &application);
