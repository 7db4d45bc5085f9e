#pragma once

#include <QList>

// The processes a process has started, by their ids.
QList<qint64> ChildProcesses(qint64 pid);
// Processor time, in clock ticks, that a process and the processes it
// started have used so far.
qint64 ProcessorTicks(qint64 pid);
