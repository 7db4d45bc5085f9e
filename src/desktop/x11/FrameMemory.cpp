#include "FrameMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Every manager's frames for both windows take a few hundred bytes. A larger
// file was not written by this program: it is taken as absent, and replaced
// at the next write, rather than read at every start.
constexpr qint64 LargestMemory = 4096;

// One line a window: the key, a tab, and the frame's left, top, right and
// bottom. A line that does not read so is left out, as if never kept.
QMap<QString, QMargins> ParseFrames(const QByteArray &content)
{
    QMap<QString, QMargins> frames;
    for (const QByteArray &line : content.split('\n')) {
        const QStringList fields = QString::fromUtf8(line).trimmed().split('\t');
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

QMap<QString, QMargins> ReadFrames(const QString &path)
{
    // Anything but a regular file (a pipe would hold the start up) is no memory.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.read(LargestMemory + 1);
    return content.size() > LargestMemory ? QMap<QString, QMargins>() : ParseFrames(content);
}

} // namespace

FrameMemory::FrameMemory(const QString &path)
    : m_path(path)
    , m_frames(ReadFrames(path))
{
}

FrameMemory &FrameMemory::ofThisUser()
{
    static FrameMemory memory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/frames");
    return memory;
}

std::optional<QMargins> FrameMemory::frame(const QString &key) const
{
    const auto found = m_frames.constFind(key);
    return found == m_frames.cend() ? std::nullopt : std::optional(*found);
}

void FrameMemory::remember(const QString &key, QMargins frame)
{
    if (this->frame(key) == frame)
        return;
    m_frames.insert(key, frame);
    write();
}

void FrameMemory::write() const
{
    QDir().mkpath(QFileInfo(m_path).path());
    // The new file takes the place of a link, never of the file it points to.
    if (QFileInfo(m_path).isSymLink())
        QFile::remove(m_path);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
        file.write(QString("%1\t%2 %3 %4 %5\n")
                       .arg(it.key())
                       .arg(it->left())
                       .arg(it->top())
                       .arg(it->right())
                       .arg(it->bottom())
                       .toUtf8());
    file.commit();
}
