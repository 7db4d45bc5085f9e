/*
 * Gives accessibility clients a fixed name for the application object.
 */
#include "ApplicationAccessible.h"

#include <QApplication>

QString ApplicationAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? QStringLiteral("Mirbel") : QAccessibleApplication::text(t);
}

void ApplicationAccessible::install()
{
    QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
        // Null passes any other object on to the remaining factories.
        return object == qApp ? new ApplicationAccessible : nullptr;
    });
}
