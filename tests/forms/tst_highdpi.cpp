/*
 * Checks that drawing and mouse handling agree on one coordinate system when each layout pixel
 * covers two by two device pixels. Every test starts on windows freshly shown and activated, and
 * compares sizes in layout pixels with grabbed images, which are in device pixels. Mouse positions
 * pass from table client coordinates to window coordinates before they are sent.
 */
#include "app/MirbelWindows.h"

#include <QLabel>
#include <QTest>

// Lets QTest carry a Cell in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(StringGrid::Cell)

// Run at a device pixel ratio of 2: the layout keeps its own pixels and the
// screen shows each of them as two by two.
class TestHighDpi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowScalesAsOne();
    void gridLinesStayCrisp();
    void hitTestUsesLayoutPixels_data();
    void hitTestUsesLayoutPixels();

private:
    StringGrid *table() const { return m_windows->main().findChild<StringGrid *>("RollTable"); }
    QPoint inWindow(QPoint client) const;

    std::unique_ptr<MirbelWindows> m_windows;
};

void TestHighDpi::init()
{
    m_windows = std::make_unique<MirbelWindows>();
    m_windows->show();
    m_windows->main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_windows->main()));
    // At a ratio of 1 the doubled sizes expected below would all be wrong, so stop here.
    QCOMPARE(m_windows->main().devicePixelRatio(), 2.0);
}

void TestHighDpi::cleanup()
{
    // init() runs again for every data row, so a cell selected in one row cannot satisfy the next.
    m_windows.reset();
}

// Client coordinates start inside the table's frame, so its width is added before mapping.
QPoint TestHighDpi::inWindow(QPoint client) const
{
    return table()->mapTo(&m_windows->main(), client + table()->contentsRect().topLeft());
}

void TestHighDpi::windowScalesAsOne()
{
    TForm1 &main = m_windows->main();
    QCOMPARE(main.centralWidget()->size(), QSize(389, 454));
    const QImage window = main.grab().toImage();
    QCOMPARE(window.size(), main.size() * 2);
    const QImage box = main.findChild<QLabel *>("RollTotal")->grab().toImage();
    QCOMPARE(box.size(), QSize(162, 72));
    // The text is drawn at twice the size too: ink well beyond the layout's height.
    int inkRows = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (qGray(box.pixel(x, y)) < 96) {
                // Counts a row once, at its first dark pixel; the threshold leaves out faint
                // antialiased edges.
                ++inkRows;
                break;
            }
    QVERIFY2(inkRows > 30, qPrintable(QString::number(inkRows)));
}

// A one-pixel line of the layout covers two device pixels, both fully black.
void TestHighDpi::gridLinesStayCrisp()
{
    const QImage grid = table()->grab().toImage();
    QCOMPARE(grid.size(), QSize(754, 690));
    const int frame = table()->contentsRect().left();
    // With a frame of 2, y is 204, the line covers x 94 and 95, and its neighbours are 93 and 96.
    const int y = 2 * (frame + 100);
    for (int x : {2 * (frame + 45), 2 * (frame + 45) + 1})
        QCOMPARE(grid.pixelColor(x, y), QColor(Qt::black));
    for (int x : {2 * (frame + 45) - 1, 2 * (frame + 45) + 2})
        QVERIFY(grid.pixelColor(x, y) != QColor(Qt::black));
}

void TestHighDpi::hitTestUsesLayoutPixels_data()
{
    QTest::addColumn<QPoint>("client");
    QTest::addColumn<StringGrid::Cell>("cell");
    // Read as device pixels, 182 would become 364, several columns further on.
    QTest::newRow("x=182 line of column 3") << QPoint(182, 140) << StringGrid::Cell{3, 4};
    QTest::newRow("x=183 first pixel of column 4") << QPoint(183, 140) << StringGrid::Cell{4, 4};
    QTest::newRow("y=155 first pixel of row 5") << QPoint(100, 155) << StringGrid::Cell{2, 5};
}

void TestHighDpi::hitTestUsesLayoutPixels()
{
    QFETCH(QPoint, client);
    QFETCH(StringGrid::Cell, cell);
    QWindow *window = m_windows->main().windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(client));
    // Checked before the release: the press alone must move the current cell.
    QCOMPARE(table()->currentCell(), cell);
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(client));
    QCOMPARE(m_windows->main().findChild<QLabel *>("RollTotal")->x(), 224);
}

QTEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
