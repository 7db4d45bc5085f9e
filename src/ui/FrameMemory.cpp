/*
 * Keeps frame margins by key in a small text file. Lookups and updates both read the whole file
 * afresh through ReadFrames, so no state is held between calls; an update writes the whole map
 * back, which drops lines that did not parse. Failing to read or write is silent.
 */
#include "FrameMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString MemoryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/frames";
}

// One line a window: the key, a tab, and the frame's left, top, right and
// bottom. A line that does not read so is left out, as if never kept.
QMap<QString, QMargins> ReadFrames()
{
    QMap<QString, QMargins> frames;
    QFile file(MemoryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return frames;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split('\t');
        // value(1) yields an empty string when there is no tab, so splitting before the size check
        // cannot go out of range.
        const QStringList sides = fields.value(1).split(' ');
        if (fields.size() != 2 || sides.size() != 4)
            continue;
        int side[4];
        bool valid = true;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            side[i] = sides[i].toInt(&ok);
            valid = valid && ok && side[i] >= 0 && side[i] < 1000;
        }
        if (valid)
            frames.insert(fields[0], QMargins(side[0], side[1], side[2], side[3]));
    }
    return frames;
}

} // namespace

std::optional<QMargins> RememberedFrame(const QString &key)
{
    const QMap<QString, QMargins> frames = ReadFrames();
    const auto found = frames.constFind(key);
    return found == frames.cend() ? std::nullopt : std::optional(*found);
}

void RememberFrame(const QString &key, QMargins frame)
{
    QMap<QString, QMargins> frames = ReadFrames();
    // The negative default equals no frame ReadFrames returns, so an unknown key is stored even
    // with a frame of 0,0,0,0.
    if (frames.value(key, QMargins(-1, -1, -1, -1)) == frame)
        return;
    frames.insert(key, frame);
    // QSaveFile does not create missing directories.
    QDir().mkpath(QFileInfo(MemoryPath()).path());
    QSaveFile file(MemoryPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        file.write(QString("%1\t%2 %3 %4 %5\n")
                       .arg(it.key())
                       .arg(it->left())
                       .arg(it->top())
                       .arg(it->right())
                       .arg(it->bottom())
                       .toUtf8());
    // The old file is replaced only here, so a failed write leaves it whole.
    file.commit();
}
