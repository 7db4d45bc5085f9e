/*
 * Checks that RememberFrame() and RememberedFrame() agree through the cache file, and what reading
 * gives when lines were written straight into that file. init() removes the file, so each test and
 * data row starts with nothing remembered.
 */
#include "FrameMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

// Frames kept for later runs come back as they were kept; a cache file that
// is damaged or written by hand gives no guess rather than a wrong one.
class TestFrameMemory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keptPerWindow();
    void damagedLinesGiveNoFrame_data();
    void damagedLinesGiveNoFrame();

private:
    static QString path() { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/frames"; }
};

void TestFrameMemory::init()
{
    // Has to come before path() is used: test mode moves the cache location away from the user's
    // real one.
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(path());
}

void TestFrameMemory::keptPerWindow()
{
    QCOMPARE(RememberedFrame("KWin/TForm1"), std::nullopt);
    RememberFrame("KWin/TForm1", QMargins(0, 41, 0, 0));
    RememberFrame("Fluxbox/TForm2", QMargins(1, 20, 1, 4));
    // A second frame under the same key replaces the first and leaves the other key's frame alone.
    RememberFrame("KWin/TForm1", QMargins(2, 30, 2, 2));
    QCOMPARE(RememberedFrame("KWin/TForm1"), QMargins(2, 30, 2, 2));
    QCOMPARE(RememberedFrame("Fluxbox/TForm2"), QMargins(1, 20, 1, 4));
    // The whole key must match; sharing one half with each kept key is not enough.
    QCOMPARE(RememberedFrame("Fluxbox/TForm1"), std::nullopt);
}

void TestFrameMemory::damagedLinesGiveNoFrame_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("three sides") << QByteArray("KWin/TForm1\t0 41 0\n");
    QTest::newRow("a side not a number") << QByteArray("KWin/TForm1\t0 x 0 0\n");
    QTest::newRow("a negative side") << QByteArray("KWin/TForm1\t0 -41 0 0\n");
    QTest::newRow("a side past any frame") << QByteArray("KWin/TForm1\t0 99999999999 0 0\n");
    QTest::newRow("no tab") << QByteArray("KWin/TForm1 0 41 0 0\n");
    // The length is given because the data starts with a null byte, which would otherwise end it
    // at once.
    QTest::newRow("binary") << QByteArray("\x00\xff\t\x01", 4);
}

void TestFrameMemory::damagedLinesGiveNoFrame()
{
    QFETCH(QByteArray, line);
    QDir().mkpath(QFileInfo(path()).path());
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The sound line shows that a damaged neighbour does not cost the rest of the file.
    file.write("Fluxbox/TForm2\t1 20 1 4\n" + line);
    file.close();
    QCOMPARE(RememberedFrame("KWin/TForm1"), std::nullopt);
    QCOMPARE(RememberedFrame("Fluxbox/TForm2"), QMargins(1, 20, 1, 4));
}

QTEST_GUILESS_MAIN(TestFrameMemory)
#include "tst_framememory.moc"
