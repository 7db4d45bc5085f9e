#pragma once

#include <QMap>
#include <QMargins>
#include <QString>

#include <optional>

// The frames window managers gave the program's windows in earlier runs,
// kept in a file: the best guess at a frame that a manager tells only once
// the window is mapped. A key names the manager and the window. The file is
// read once, when the memory is made; a run asks it several times.
class FrameMemory
{
public:
    explicit FrameMemory(const QString &path);
    // The memory in the user's cache, read at the run's first question.
    static FrameMemory &ofThisUser();

    std::optional<QMargins> frame(const QString &key) const;
    // Keeps the frame for later runs; writes only when it differs from the kept one.
    void remember(const QString &key, QMargins frame);

private:
    void write() const;

    QString m_path;
    QMap<QString, QMargins> m_frames;
};
