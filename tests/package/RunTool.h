#pragma once

#include <QString>
#include <QStringList>

struct ToolResult {
    int exitCode = -1; // -1 if the tool crashed or did not end in time
    QString output;    // what it printed, errors included
};

// Runs a tool to its end, in directory if one is named.
ToolResult RunTool(const QString &program, const QStringList &arguments, const QString &directory = {});
