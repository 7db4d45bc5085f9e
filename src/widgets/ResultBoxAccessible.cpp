/*
 * Gives the result box its accessible interface and has its text spoken in the way the Qt version
 * allows. Announce hands the box to AnnounceText, which sends either an announcement event
 * carrying the text or, before Qt 6.8, a show event for a notification child. That child is made
 * by child() when first asked for, is known afterwards by the id in m_notification, and reads the
 * text from the box at each call, so it needs no update when the text changes.
 */
#include "ResultBoxAccessible.h"

#include "AccessibleFactory.h"
#include "ResultBox.h"

#include <QPointer>

namespace {

// The announcement of the result box's text.
class ResultNotification : public QAccessibleInterface
{
public:
    explicit ResultNotification(ResultBox *box)
        : m_box(box)
    {
    }

    bool isValid() const override { return m_box; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // Once the box is destroyed the guarded pointer is null and there is no parent interface,
    // which is why window and rect test the result before using it.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_box); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!m_box)
            return {};
        if (t == QAccessible::Name)
            return m_box->text();
        return t == QAccessible::Description ? m_box->accessibleDescription() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return parent() ? parent()->rect() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<ResultBox> m_box;
};

// Since Qt 6.8 Qt announces a text itself: an AT-SPI announcement, a UI
// Automation notification. Before, the notification child is shown anew with
// every text, which screen readers speak. The one place that decides.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr int NotificationCount = 0;

void AnnounceText(QObject *box, const QString &text)
{
    QAccessibleAnnouncementEvent announcement(box, text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
}
#else
constexpr int NotificationCount = 1;

void AnnounceText(QObject *box, const QString &)
{
    // Asking for child(0) creates and registers the notification on first use. It has no QObject,
    // so the event can identify it only by its registered interface.
    QAccessibleEvent shown(QAccessible::queryAccessibleInterface(box)->child(0), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
#endif

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // Qt also offers the names of an object's base classes, so a subclass of ResultBox gets this
    // interface too; null leaves an object to other factories.
    if (className == QLatin1String("ResultBox") && object && object->isWidgetType())
        return new ResultBoxAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ResultBoxAccessible::ResultBoxAccessible(QWidget *box)
    : QAccessibleWidget(box, QAccessible::StatusBar)
{
}

ResultBoxAccessible::~ResultBoxAccessible()
{
    // Registering gave the notification to Qt's accessibility cache, so it is released through its
    // id, not with delete. An id of 0 means none was ever made.
    if (m_notification)
        QAccessible::deleteAccessibleInterface(m_notification);
}

void ResultBoxAccessible::InstallFactory()
{
    InstallAccessibleFactory(Factory);
}

void ResultBoxAccessible::Announce(ResultBox &box)
{
    AnnounceText(&box, box.text());
}

int ResultBoxAccessible::childCount() const
{
    return NotificationCount;
}

QString ResultBoxAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? static_cast<ResultBox *>(widget())->text() : QAccessibleWidget::text(t);
}

QAccessibleInterface *ResultBoxAccessible::child(int index) const
{
    // With a NotificationCount of 0 every index is out of range, so no notification is created
    // where Qt announces by itself.
    if (index < 0 || index >= NotificationCount)
        return nullptr;
    if (!m_notification) {
        auto *self = const_cast<ResultBoxAccessible *>(this);
        self->m_notification =
            QAccessible::registerAccessibleInterface(new ResultNotification(static_cast<ResultBox *>(widget())));
    }
    return QAccessible::accessibleInterface(m_notification);
}

int ResultBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The null test matters while m_notification is 0: the lookup then yields null, and a null
    // child would otherwise be found at index 0.
    return child && child == QAccessible::accessibleInterface(m_notification) ? 0 : -1;
}
