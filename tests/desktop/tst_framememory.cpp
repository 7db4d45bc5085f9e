/*
 * Checks the frame memory through its file "frames" in a temporary folder made anew for each test.
 * The tests write that file raw or let remember() write it, then ask for frames or read the bytes
 * back. A second FrameMemory on the same path stands for a later run of the program.
 */
#include "FrameMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Frames kept for later runs come back as they were kept; a file that is
// damaged, written by hand or not the program's own gives no guess rather
// than a wrong one, and writing never reaches past the memory's own file.
class TestFrameMemory : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the file another has left.
    void init();
    void keptPerWindowForLaterRuns();
    void damagedLinesGiveNoFrame_data();
    void damagedLinesGiveNoFrame();
    void oversizedFileIsNoneAndReplaced_data();
    void oversizedFileIsNoneAndReplaced();
    void linkIsReplacedNotWrittenThrough_data();
    void linkIsReplacedNotWrittenThrough();
    void notAFileIsNoMemory_data();
    void notAFileIsNoMemory();

private:
    QString path() const { return m_folder->filePath("frames"); }
    void writeFile(const QString &name, const QByteArray &content) const;
    QByteArray readFile(const QString &name) const;

    // Assigning a new folder in init() destroys the one before and removes its content.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestFrameMemory::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestFrameMemory::writeFile(const QString &name, const QByteArray &content) const
{
    // The file is closed when this object goes out of scope, so the content is written out before
    // a test opens it again.
    QFile file(m_folder->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray TestFrameMemory::readFile(const QString &name) const
{
    QFile file(m_folder->filePath(name));
    // A missing file gives a text of its own, so that it can be told from an empty one.
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? file.readAll() : QByteArray("(no such file)");
}

void TestFrameMemory::keptPerWindowForLaterRuns()
{
    FrameMemory run(path());
    QCOMPARE(run.frame("KWin/TForm1"), std::nullopt);
    run.remember("KWin/TForm1", QMargins(0, 41, 0, 0));
    run.remember("Fluxbox/TForm2", QMargins(1, 20, 1, 4));
    // The same key again: 0,41,0,0 gives way to 2,30,2,2, both at once and for the later run.
    run.remember("KWin/TForm1", QMargins(2, 30, 2, 2));
    QCOMPARE(run.frame("KWin/TForm1"), QMargins(2, 30, 2, 2));

    const FrameMemory later(path());
    QCOMPARE(later.frame("KWin/TForm1"), QMargins(2, 30, 2, 2));
    QCOMPARE(later.frame("Fluxbox/TForm2"), QMargins(1, 20, 1, 4));
    // Each half of this key was remembered, but not the two together: a frame belongs to the whole
    // key.
    QCOMPARE(later.frame("Fluxbox/TForm1"), std::nullopt);

    // Read once: what happens to the file meanwhile is seen by the next run.
    writeFile("frames", "KWin/TForm1\t9 9 9 9\n");
    QCOMPARE(later.frame("KWin/TForm1"), QMargins(2, 30, 2, 2));
}

void TestFrameMemory::damagedLinesGiveNoFrame_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("three sides") << QByteArray("KWin/TForm1\t0 41 0\n");
    QTest::newRow("a side not a number") << QByteArray("KWin/TForm1\t0 x 0 0\n");
    QTest::newRow("a negative side") << QByteArray("KWin/TForm1\t0 -41 0 0\n");
    // The number is beyond what a 32-bit int holds, so this row covers overflow as well as size.
    QTest::newRow("a side past any frame") << QByteArray("KWin/TForm1\t0 99999999999 0 0\n");
    QTest::newRow("no tab") << QByteArray("KWin/TForm1 0 41 0 0\n");
    // The length is given because the text begins with a null byte, at which a constructor without
    // it would stop.
    QTest::newRow("binary") << QByteArray("\x00\xff\t\x01", 4);
}

void TestFrameMemory::damagedLinesGiveNoFrame()
{
    QFETCH(QByteArray, line);
    // The good line goes first and must still be read: a damaged line costs only itself.
    writeFile("frames", "Fluxbox/TForm2\t1 20 1 4\n" + line);
    const FrameMemory memory(path());
    QCOMPARE(memory.frame("KWin/TForm1"), std::nullopt);
    QCOMPARE(memory.frame("Fluxbox/TForm2"), QMargins(1, 20, 1, 4));
}

void TestFrameMemory::oversizedFileIsNoneAndReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray line = "Fluxbox/TForm2\t1 20 1 4\n";
    // 24 bytes a line make 4800 bytes in all, the smallest content here that must be refused.
    QTest::newRow("one valid line repeated") << line.repeated(200);
    QTest::newRow("a valid line, then no newline") << line + QByteArray(5000, 'x');
    QTest::newRow("distinct keys") << [&] {
        QByteArray keys = line;
        // With one to three digits in the key these lines come to 7990 bytes, and no key repeats
        // as in the first row.
        for (int i = 0; i < 300; ++i)
            keys += "Manager" + QByteArray::number(i) + "/TForm1\t1 20 1 1\n";
        return keys;
    }();
}

void TestFrameMemory::oversizedFileIsNoneAndReplaced()
{
    QFETCH(QByteArray, content);
    writeFile("frames", content);
    FrameMemory memory(path());
    // The file begins with a valid line for this very key, yet none of it may be used.
    QCOMPARE(memory.frame("Fluxbox/TForm2"), std::nullopt);
    memory.remember("KWin/TForm1", QMargins(0, 41, 0, 0));
    // Comparing the whole file shows that nothing old was carried over, and fixes the format: key,
    // tab, then left, top, right and bottom.
    QCOMPARE(readFile("frames"), QByteArray("KWin/TForm1\t0 41 0 0\n"));
}

void TestFrameMemory::linkIsReplacedNotWrittenThrough_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("to another file") << true;
    QTest::newRow("dangling") << false;
}

void TestFrameMemory::linkIsReplacedNotWrittenThrough()
{
    QFETCH(bool, targetExists);
    if (targetExists)
        writeFile("other", "someone else's\n");
    QVERIFY(QFile::link(m_folder->filePath("other"), path()));
    FrameMemory(path()).remember("KWin/TForm1", QMargins(0, 41, 0, 0));
    // An existing target keeps its content; a dangling link's target must not come into being.
    QCOMPARE(readFile("other"), targetExists ? QByteArray("someone else's\n") : QByteArray("(no such file)"));
    QVERIFY(!QFileInfo(path()).isSymLink());
    QCOMPARE(FrameMemory(path()).frame("KWin/TForm1"), QMargins(0, 41, 0, 0));
}

void TestFrameMemory::notAFileIsNoMemory_data()
{
    QTest::addColumn<bool>("pipe");
    // Whether remember() can put its file in the place of what is there: a pipe gives way, a
    // folder stays.
    QTest::addColumn<bool>("replaced");
    QTest::newRow("a folder") << false << false;
#ifdef Q_OS_UNIX
    // With no writer, opening it would wait for ever.
    QTest::newRow("a pipe without a writer") << true << true;
#endif
}

void TestFrameMemory::notAFileIsNoMemory()
{
    QFETCH(bool, pipe);
    QFETCH(bool, replaced);
    [[maybe_unused]] const QByteArray name = QFile::encodeName(path());
#ifdef Q_OS_UNIX
    if (pipe)
        QCOMPARE(mkfifo(name.constData(), 0600), 0);
#endif
    if (!pipe)
        QVERIFY(QDir().mkdir(path()));
    // Read in a thread of its own, so that an open that blocks can be noticed after 10 seconds.
    // The future's destructor waits for the thread too, so a blocked read has to be ended before
    // the test may return.
    auto reading = std::async(std::launch::async, [this] { return FrameMemory(path()).frame("KWin/TForm1"); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
#ifdef Q_OS_UNIX
        // A writer that comes and goes ends the wait, so that the test fails rather than hangs.
        ::close(::open(name.constData(), O_WRONLY | O_NONBLOCK));
#endif
        reading.wait();
        QFAIL("reading the memory waited");
    }
    QCOMPARE(reading.get(), std::nullopt);

    FrameMemory(path()).remember("KWin/TForm1", QMargins(0, 41, 0, 0));
    // With the folder still in the way, remember() has to fail quietly and a new object finds
    // nothing.
    QCOMPARE(FrameMemory(path()).frame("KWin/TForm1"),
             replaced ? std::optional(QMargins(0, 41, 0, 0)) : std::nullopt);
}

QTEST_GUILESS_MAIN(TestFrameMemory)
#include "tst_framememory.moc"
