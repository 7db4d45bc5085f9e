#pragma once

#include <QAccessibleWidget>

class ResultBox;

// What assistive technology sees of the result box: a status bar whose name
// is the shown text (so a screen reader's "read status bar" reads the total),
// and the announcement of every new text, which screen readers speak: Qt's
// own where Qt has one, else a notification child of the same text, shown
// anew with every text.
class ResultBoxAccessible : public QAccessibleWidget
{
public:
    explicit ResultBoxAccessible(QWidget *box);
    ~ResultBoxAccessible() override;

    // Registers the interface with Qt's accessibility once per process.
    static void InstallFactory();
    // Announces the box's text, a repeated one included.
    static void Announce(ResultBox &box);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QAccessible::Id m_notification = 0;
};
