/*
 * Runs a table of window and monitor rectangles through OntoMonitors, which gives the upper left
 * corner the window is to have. The last test then shows the real windows and checks that each
 * lies, frame included, within one screen.
 */
#include "desktop/DesktopGeometry.h"
#include "app/MirbelWindows.h"

#include <QScreen>
#include <QTest>

// Windows are centred on the desktop, and wherever the centre leaves part of
// one on no monitor, it is brought wholly onto the monitor showing most of it.
class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void ontoMonitors_data();
    void ontoMonitors();
    void bothWindowsWhollyOnAMonitor();
};

void TestPlacement::ontoMonitors_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<QPoint>("placed");
    const QList<QRect> one{{0, 0, 1280, 1024}};
    const QList<QRect> sideBySide{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    const QList<QRect> diagonal{{0, 0, 1920, 1080}, {1920, 1080, 1280, 1024}};
    const QList<QRect> leftOfPrimary{{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}};
    QTest::newRow("wholly on one monitor: unchanged") << QRect(443, 262, 393, 500) << one << QPoint(443, 262);
    // It covers x 1723 to 2115, with 197 columns on the first monitor and 196 on the second;
    // nothing is hidden, so it stays.
    QTest::newRow("across two side by side: unchanged")
        << QRect(1723, 290, 393, 500) << sideBySide << QPoint(1723, 290);
    // Its right edge is left of the small monitor, so only the large one shows any of it: y
    // becomes 1080 - 500 = 580.
    QTest::newRow("diagonal, centre below the large one: up onto it")
        << QRect(1403, 802, 393, 500) << diagonal << QPoint(1403, 580);
    // 273 of its 393 columns are on the small monitor and the large one ends above it, so x moves
    // to 1920.
    QTest::newRow("diagonal, mostly on the small one: onto it")
        << QRect(1800, 1300, 393, 500) << diagonal << QPoint(1920, 1300);
    QTest::newRow("left of the primary, above the lower one: down onto it")
        << QRect(-1000, 0, 393, 500) << leftOfPrimary << QPoint(-1000, 56);
    // The far corner of the monitor less the window's size: 1280 - 393 = 887 and 1024 - 500 = 524.
    QTest::newRow("on no monitor: onto the nearest") << QRect(2500, 1500, 393, 500) << one << QPoint(887, 524);
    QTest::newRow("larger than the monitor: its corner on it")
        << QRect(-10, -10, 1400, 1100) << one << QPoint(0, 0);
    // 888 + 393 = 1281, one more than the monitor's width.
    QTest::newRow("one pixel off the right edge") << QRect(888, 100, 393, 500) << one << QPoint(887, 100);
}

void TestPlacement::ontoMonitors()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, monitors);
    QFETCH(QPoint, placed);
    QCOMPARE(OntoMonitors(window, monitors), placed);
}

// Run on monitors of different sizes placed diagonally.
void TestPlacement::bothWindowsWhollyOnAMonitor()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs the two-monitor configuration");
    MirbelWindows windows;
    windows.show();
    windows.help().show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.main()));
    for (QWidget *window : {static_cast<QWidget *>(&windows.main()), static_cast<QWidget *>(&windows.help())}) {
        // The frame counts too: a title bar above the screen's edge fails the test.
        const QRect outer = window->frameGeometry();
        bool wholly = false;
        // One screen has to hold the whole window; two that each show a part do not do.
        for (const QScreen *screen : QGuiApplication::screens())
            wholly = wholly || screen->geometry().contains(outer);
        QVERIFY2(wholly, qPrintable(QString("%1 at %2,%3 lies partly on no monitor")
                                        .arg(window->windowTitle())
                                        .arg(outer.x())
                                        .arg(outer.y())));
    }
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
