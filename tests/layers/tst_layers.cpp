/*
 * Proves which includes compile by building small CMake targets in an existing build folder. Each
 * row names a layer, a header and whether the build should succeed; includes() derives the
 * target's name from the first two and judges the exit code and the output.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// Each layer sees the headers of the layers below it and no others: an
// include that climbs a layer, or reaches into a platform's folder, finds no
// file. Each case builds a probe, a one-line source in the layer.
class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    void includes_data();
    void includes();
};

void TestLayers::includes_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("builds");
    QTest::newRow("dice includes a widget") << "dice" << "widgets/Contrast.h" << false;
    QTest::newRow("widgets include a form") << "widgets" << "forms/Unit1.h" << false;
    QTest::newRow("desktop includes a widget") << "desktop" << "widgets/StringGrid.h" << false;
    QTest::newRow("desktop includes a form") << "desktop" << "forms/Unit2.h" << false;
    QTest::newRow("forms include the program") << "forms" << "app/MirbelWindows.h" << false;
    QTest::newRow("forms reach into x11") << "forms" << "desktop/x11/X11Window.h" << false;
    QTest::newRow("forms reach into windows") << "forms" << "desktop/windows/WindowsDesktop.h" << false;
    QTest::newRow("the program reaches into a platform") << "app" << "desktop/X11Desktop.h" << false;
    QTest::newRow("forms include the desktop") << "forms" << "desktop/SessionDesktop.h" << true;
    QTest::newRow("the program includes a form") << "app" << "forms/Unit1.h" << true;
    QTest::newRow("widgets include the dice") << "widgets" << "dice/ParseInteger.h" << true;
}

void TestLayers::includes()
{
    QFETCH(QString, layer);
    QFETCH(QString, header);
    QFETCH(bool, builds);
    // Must give the same name as the build does for its probe: "dice" with "widgets/Contrast.h"
    // becomes probe_dice_widgets_Contrast_h.
    const QString target = QString("probe_%1_%2").arg(layer, header).replace(QRegularExpression("[^A-Za-z0-9_]"), "_");
    QProcess build;
    // Merged, so that the compiler's errors are in the output searched below.
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start("cmake", {"--build", BUILD_DIR, "--target", target});
    QVERIFY(build.waitForFinished(120'000));
    const QString output = QString::fromLocal8Bit(build.readAll());
    if (builds) {
        QVERIFY2(build.exitCode() == 0, qPrintable(output.right(2000)));
    } else {
        QVERIFY2(build.exitCode() != 0, qPrintable(output.right(2000)));
        // Failure alone proves little, since an unknown target fails too; the compiler must say
        // that this very header was not found. The text is matched in English.
        QVERIFY2(output.contains(header + ": No such file or directory"), qPrintable(output.right(2000)));
    }
}

QTEST_GUILESS_MAIN(TestLayers)

#include "tst_layers.moc"
