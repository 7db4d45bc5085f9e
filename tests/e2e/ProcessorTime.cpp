/*
 * Reads from /proc how much processor time a process and its descendants have used, adding up the
 * tree by recursion. A process that is gone counts as zero and has no children.
 */
#include "ProcessorTime.h"

#include <QFile>
#include <QString>

QList<qint64> ChildProcesses(qint64 pid)
{
    QList<qint64> children;
    QFile file(QString("/proc/%1/task/%1/children").arg(pid));
    if (pid <= 0 || !file.open(QIODevice::ReadOnly))
        return children;
    for (const QByteArray &child : file.readAll().split(' '))
        if (child.toLongLong() > 0)
            children << child.toLongLong();
    return children;
}

qint64 ProcessorTicks(qint64 pid)
{
    QFile file(QString("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !file.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's name, which may hold blanks: utime and
    // stime are the 12th and 13th.
    const QByteArray stat = file.readAll();
    // Two past the last parenthesis skips the blank as well, so index 0 is the state; value()
    // gives an empty field, hence 0, where one is missing.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    for (qint64 child : ChildProcesses(pid))
        ticks += ProcessorTicks(child);
    return ticks;
}
