/*
 * Remembers registered factories by function pointer in a process-wide list, so repeats return
 * early.
 */
#include "AccessibleFactory.h"

#include <QList>

void InstallAccessibleFactory(QAccessible::InterfaceFactory factory)
{
    static QList<QAccessible::InterfaceFactory> installed;
    if (installed.contains(factory))
        return;
    installed.append(factory);
    QAccessible::installFactory(factory);
}
