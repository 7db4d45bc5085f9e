#include "app/MirbelWindows.h"

#include <QScreen>
#include <QTest>

#include <memory>

// Run at several scale factors: after the focus frame and the selection have
// moved, what the screen shows of the table equals a fresh painting of it.
class TestRepaint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rollLeavesNoMark_data();
    void rollLeavesNoMark();
    void undoneSelectionRepaintsNoCell();

private:
    static QImage onScreen(QWidget &widget);

    std::unique_ptr<MirbelWindows> m_windows;
    TForm1 *m_main = nullptr;
    StringGrid *m_table = nullptr;
};

// The program's windows, shown, with the main window active.
void TestRepaint::init()
{
    m_windows = std::make_unique<MirbelWindows>();
    m_windows->show();
    m_main = &m_windows->main();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    m_table = m_main->findChild<StringGrid *>("RollTable");
}

void TestRepaint::cleanup()
{
    m_windows.reset();
}

// The screen's pixels of a widget, as the last repaints left them.
QImage TestRepaint::onScreen(QWidget &widget)
{
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    return widget.screen()
        ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage();
}

void TestRepaint::rollLeavesNoMark_data()
{
    QTest::addColumn<QString>("focusFirst");
    QTest::addColumn<QPoint>("cell");
    // What happens between the press and the release.
    QTest::addColumn<QString>("between");
    QTest::newRow("focus in Modif, cell 3,4") << "Modif" << QPoint(3, 4) << "a frame";
    QTest::newRow("focus in SpinEdit1, cell 7,1") << "SpinEdit1" << QPoint(7, 1) << "a frame";
    QTest::newRow("focus in the table, cell 1,1") << "RollTable" << QPoint(1, 1) << "a frame";
    QTest::newRow("focus in Modif, cell 6,10") << "Modif" << QPoint(6, 10) << "a frame";
    QTest::newRow("focus in Modif, cell 4,4, no frame between") << "Modif" << QPoint(4, 4) << "nothing";
    QTest::newRow("focus in the table, cell 2,3, no frame between") << "RollTable" << QPoint(2, 3) << "nothing";
    // A paint that comes before the queued repaint, as an expose does.
    QTest::newRow("focus in Modif, cell 3,2, a repaint between") << "Modif" << QPoint(3, 2) << "a repaint";
    QTest::newRow("focus in the table, cell 5,6, a repaint between") << "RollTable" << QPoint(5, 6) << "a repaint";
}

void TestRepaint::rollLeavesNoMark()
{
    QFETCH(QString, focusFirst);
    QFETCH(QPoint, cell);
    QFETCH(QString, between);
    TForm1 &main = *m_main;
    StringGrid *table = m_table;

    QWidget *field = main.findChild<QWidget *>(focusFirst);
    QWidget *target = field->focusProxy() ? field->focusProxy() : field;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, target->height() / 2));
    QTest::qWait(50);
    QCOMPARE(main.focusWidget(), target);
    const QPoint middle = table->cellRect({cell.x(), cell.y()}).center();
    QTest::mousePress(table, Qt::LeftButton, {}, middle);
    if (between == "a frame")
        QTest::qWait(50);
    else if (between == "a repaint")
        main.repaint();
    QTest::mouseRelease(table, Qt::LeftButton, {}, middle);
    QTest::qWait(50);
    const QImage shown = onScreen(*table);

    main.repaint();
    const QImage fresh = onScreen(*table);
    QCOMPARE(shown.size(), fresh.size());
    const qreal ratio = main.devicePixelRatio();
    const QRect current = table->cellRect(table->currentCell());
    const QRect currentOnScreen(current.topLeft() * ratio, current.size() * ratio);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!currentOnScreen.adjusted(-2, -2, 2, 2).contains(x, y) && shown.pixel(x, y) != fresh.pixel(x, y))
                QFAIL(qPrintable(QString("pixel %1,%2 of the table is left over from an earlier paint").arg(x).arg(y)));
}

// A press and release handled before the next frame leave the selection
// where it was: the roll repaints the result and no cell of the table.
void TestRepaint::undoneSelectionRepaintsNoCell()
{
    TForm1 &main = *m_main;
    StringGrid *table = m_table;
    const QPoint middle = table->cellRect({3, 4}).center();
    QTest::mouseClick(table, Qt::LeftButton, {}, middle);
    QTest::qWait(50);
    // Every roll moves the result box.
    QWidget *total = main.findChild<QWidget *>("RollTotal");
    const int totalLeft = total->x();

    class PaintCounter : public QObject
    {
    public:
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    table->installEventFilter(&counter);
    QTest::mousePress(table, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(table, Qt::LeftButton, {}, middle);
    QTest::qWait(50);
    QVERIFY(total->x() != totalLeft);
    QCOMPARE(counter.paints, 0);
}

QTEST_MAIN(TestRepaint)
#include "tst_repaint.moc"
