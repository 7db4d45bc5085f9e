#pragma once

#include <QAccessibleObject>

// A screen reader names the program "Mirbel": the application's own name is
// its application id, which the desktop matches windows to entries by.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    QString text(QAccessible::Text t) const override;

    // Makes the application object described by this class.
    static void install();
};
