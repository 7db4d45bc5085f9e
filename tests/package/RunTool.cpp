/*
 * Runs a tool for up to fifteen minutes, and uses that to ask apt how far it trusts an old
 * archive.
 */
#include "RunTool.h"

#include <QProcess>

ToolResult RunTool(const QString &program, const QStringList &arguments, const QString &directory)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(900000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

QStringList TrustAsThisSystem()
{
    const ToolResult trust = RunTool("apt-config", {"shell", "trusted", "Acquire::Check-Valid-Until"});
    // apt-config prints trusted='false' only if the check is set to false; otherwise no option is
    // added.
    return trust.output.contains("'false'") ? QStringList{"--trust-expired"} : QStringList{};
}
