/*
 * Ends the browser's process and polls a page through the driver's own evaluate(), so both work
 * for any class that starts its browser in m_process.
 */
#include "BrowserPage.h"

#include <QDeadlineTimer>
#include <QThread>

void BrowserPage::endBrowser()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}

bool BrowserPage::waitFor(const QString &script, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Runs the script at least once, even when timeoutMs is 0, and pauses 50 ms between tries.
    do {
        if (evaluate(script).toBool())
            return true;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}
