#pragma once

#include <QAccessible>

// Registers a factory with Qt's accessibility once per process, however many
// widgets that need it are made.
void InstallAccessibleFactory(QAccessible::InterfaceFactory factory);
