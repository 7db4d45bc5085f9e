#include "BrowserPage.h"

#include <QDeadlineTimer>
#include <QThread>

bool BrowserPage::waitFor(const QString &script, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (evaluate(script).toBool())
            return true;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}
