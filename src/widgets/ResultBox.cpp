#include "ResultBox.h"

#include "ResultBoxAccessible.h"

#include <QAccessible>

ResultBox::ResultBox(QWidget *parent)
    : QLabel(parent)
{
    ResultBoxAccessible::InstallFactory();
}

void ResultBox::setText(const QString &text)
{
    QLabel::setText(text);
    // Only what the user can see is announced, not the form's first text.
    if (QAccessible::isActive() && isVisible())
        ResultBoxAccessible::Announce(*this);
}
