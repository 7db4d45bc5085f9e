#pragma once

#include <QString>
#include <QStringList>

struct ToolResult {
    int exitCode = -1; // -1 if the tool crashed or did not end in time
    QString output;    // what it printed, errors included
};

// Runs a tool to its end, in directory if one is named.
ToolResult RunTool(const QString &program, const QStringList &arguments, const QString &directory = {});

// The option of the tree's root-making scripts that makes a root trust its
// archive as far as this system's apt does: one told to accept a Release past
// its Valid-Until (a mirror that no longer refreshes testing) would otherwise
// make roots that cannot update.
QStringList TrustAsThisSystem();
