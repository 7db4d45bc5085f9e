#pragma once

#include <QAccessibleWidget>

// What assistive technology sees of the result box: a status bar whose name
// is the shown text (so a screen reader's "read status bar" reads the total),
// with one child, a notification of the same text that is shown anew with
// every new text, which screen readers announce.
class ResultBoxAccessible : public QAccessibleWidget
{
public:
    explicit ResultBoxAccessible(QWidget *box);
    ~ResultBoxAccessible() override;

    // Registers the interface with Qt's accessibility once per process.
    static void InstallFactory();

    QString text(QAccessible::Text t) const override;
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QAccessible::Id m_notification = 0;
};
