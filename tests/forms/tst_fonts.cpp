#include "app/MirbelWindows.h"

#include <QFontInfo>
#include <QLabel>
#include <QTest>

// Run on a system without the Liberation faces: a face with the same metrics
// stands in, and the widest totals fit the result box as they do with Liberation.
class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void metricCompatibleFaceStandsIn();
    void widestTotalsFit_data();
    void widestTotalsFit();
};

void TestFonts::metricCompatibleFaceStandsIn()
{
    MirbelWindows windows;
    for (const char *name : {"RollTotal", "Modif"})
        QCOMPARE(QFontInfo(windows.main().findChild<QWidget *>(name)->font()).family(), QString("Arimo"));
    QCOMPARE(QFontInfo(windows.main().font()).family(), QString("Arimo"));
}

void TestFonts::widestTotalsFit_data()
{
    QTest::addColumn<QString>("total");
    for (const char *total : {"99999", "14344", "10089", "-9999", "Hod"})
        QTest::newRow(total) << total;
}

// Right-aligned and clipped on the left: a text that fits has blank columns
// at the box's left edge.
void TestFonts::widestTotalsFit()
{
    QFETCH(QString, total);
    MirbelWindows windows;
    auto *box = windows.main().findChild<QLabel *>("RollTotal");
    box->setText(total);
    const QImage image = box->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 2; ++x)
            QVERIFY2(image.pixelColor(x, y) == Qt::white, qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
    QVERIFY(box->fontMetrics().horizontalAdvance(total) <= box->width());
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
