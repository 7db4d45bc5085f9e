/*
 * Checks StringGrid's hit testing, selection by mouse and keys, its mouseUp signal and its
 * painting, pixel by pixel. GridWindow fixes the geometry that the expected numbers rest on and
 * turns grid client points into window points. Most mouse tests send events to the QWindow, not to
 * the widget, so that Qt itself picks the receiver and keeps the mouse grabbed between press and
 * release. init() and cleanup() give each row a new window whose current cell is column 1, row 1.
 */
#include "widgets/StringGrid.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Cell = StringGrid::Cell;

// The main window's table: eight columns, the third one pixel narrower.
class GridWindow : public QWidget
{
public:
    GridWindow()
    {
        auto *layout = new QVBoxLayout(this);
        grid->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        // Each column takes its width plus a one-pixel line, so columns start at 0, 46, 92, 137,
        // 183, 229, 275 and 321, and end before 367. Changing a width shifts the points in the
        // tests below.
        grid->setColWidths("45 45 44 45 45 45 45 45");
        grid->setRowCount(11);
        // With its line a row is 31 pixels high, so row r starts at 31 * r and the eleven rows end
        // before 341.
        grid->setRowHeight(30);
        // The frame takes two pixels on each side, leaving a client area of 373 by 341: the rows
        // fill it exactly and a strip of six pixels stays free on the right.
        grid->setFixedSize(377, 345);
        grid->setCell(1, 1, "1k4");
        layout->addWidget(grid);
        layout->addWidget(button);
    }

    // A point given in the grid's client area, in window coordinates.
    QPoint at(QPoint client) const { return grid->mapTo(this, client + grid->contentsRect().topLeft()); }
    // Ignores that column 2 is a pixel narrower, so from column 3 on the point lies one pixel
    // further right in its cell. Column 3 gives 3 * 46 + 20 = 158, well within 137 to 181.
    QPoint centreOf(Cell cell) const { return at({cell.col * 46 + 20, cell.row * 31 + 15}); }

    StringGrid *grid = new StringGrid;
    QPushButton *button = new QPushButton("elsewhere");
};

} // namespace

// Lets these types travel through test data columns as QVariant. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(StringGrid::Cell)
Q_DECLARE_METATYPE(std::optional<StringGrid::Cell>)

class TestStringGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hitTest_data();
    void hitTest();
    void leftPressMakesBodyCellCurrent_data();
    void leftPressMakesBodyCellCurrent();
    void dragFollowsBodyCells();
    void releaseReportsClientPoint_data();
    void releaseReportsClientPoint();
    void releaseElsewhereDoesNotReport_data();
    void releaseElsewhereDoesNotReport();
    void doubleClickReportsTwoReleases();
    void keysMoveWithinBody_data();
    void keysMoveWithinBody();
    void drawing();

private:
    std::unique_ptr<GridWindow> m_window;
    // The handle exists only once the window has been shown, which init() does before any test
    // runs.
    QWindow *window() const { return m_window->windowHandle(); }
};

void TestStringGrid::init()
{
    m_window = std::make_unique<GridWindow>();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->grid->setFocus();
}

void TestStringGrid::cleanup()
{
    m_window.reset();
}

void TestStringGrid::hitTest_data()
{
    QTest::addColumn<QPoint>("client");
    QTest::addColumn<std::optional<Cell>>("cell");
    // Typed as the column is, because a bare std::nullopt would not match the declared column type
    // when streamed into a row.
    const std::optional<Cell> none;
    QTest::newRow("x=0 y=0 corner") << QPoint(0, 0) << std::optional(Cell{0, 0});
    // The line pixel belongs to the cell before it: column 0 covers 0 to 44 and its line is 45.
    QTest::newRow("x=45 line after column 0") << QPoint(45, 40) << std::optional(Cell{0, 1});
    QTest::newRow("x=46 first pixel of column 1") << QPoint(46, 40) << std::optional(Cell{1, 1});
    QTest::newRow("x=91 last pixel of column 1") << QPoint(91, 40) << std::optional(Cell{1, 1});
    QTest::newRow("x=92 first pixel of column 2") << QPoint(92, 40) << std::optional(Cell{2, 1});
    // Column 2 starts at 92 and is 44 wide, so its line is at 92 + 44 = 136, one pixel earlier
    // than the usual spacing would give.
    QTest::newRow("x=136 last pixel of narrow column 2") << QPoint(136, 40) << std::optional(Cell{2, 1});
    QTest::newRow("x=137 first pixel of column 3") << QPoint(137, 40) << std::optional(Cell{3, 1});
    QTest::newRow("x=182 line after column 3") << QPoint(182, 40) << std::optional(Cell{3, 1});
    QTest::newRow("x=183 first pixel of column 4") << QPoint(183, 40) << std::optional(Cell{4, 1});
    // Column 7 starts at 321, and 321 + 45 = 366 is the last pixel that belongs to a cell.
    QTest::newRow("x=366 line after column 7") << QPoint(366, 40) << std::optional(Cell{7, 1});
    QTest::newRow("x=367 strip right of the columns") << QPoint(367, 40) << none;
    QTest::newRow("x=372 last pixel of the strip") << QPoint(372, 40) << none;
    QTest::newRow("y=30 line after row 0") << QPoint(50, 30) << std::optional(Cell{1, 0});
    QTest::newRow("y=31 first pixel of row 1") << QPoint(50, 31) << std::optional(Cell{1, 1});
    // Row 4 starts at 4 * 31 = 124, which puts its line at 154.
    QTest::newRow("y=154 line after row 4") << QPoint(150, 154) << std::optional(Cell{3, 4});
    QTest::newRow("y=155 first pixel of row 5") << QPoint(150, 155) << std::optional(Cell{3, 5});
    QTest::newRow("y=340 line after row 10") << QPoint(50, 340) << std::optional(Cell{1, 10});
    QTest::newRow("y=341 below the rows") << QPoint(50, 341) << none;
    // Points left of or above the client area count as the first column or row, while points past
    // the far edges hit nothing.
    QTest::newRow("negative x falls into column 0") << QPoint(-20, 100) << std::optional(Cell{0, 3});
    QTest::newRow("negative y falls into row 0") << QPoint(100, -5) << std::optional(Cell{2, 0});
    QTest::newRow("negative x and y give the corner") << QPoint(-1, -1) << std::optional(Cell{0, 0});
    // The clamp on one axis does not rescue the other: y = 400 is below the last row, so there is
    // no cell.
    QTest::newRow("negative x below the rows") << QPoint(-3, 400) << none;
}

void TestStringGrid::hitTest()
{
    QFETCH(QPoint, client);
    QFETCH(std::optional<Cell>, cell);
    QCOMPARE(m_window->grid->cellAt(client), cell);
}

void TestStringGrid::leftPressMakesBodyCellCurrent_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("client");
    QTest::addColumn<Cell>("current");
    QTest::newRow("left on x=182 line of column 3") << Qt::LeftButton << QPoint(182, 100) << Cell{3, 3};
    QTest::newRow("left on x=183 column 4") << Qt::LeftButton << QPoint(183, 100) << Cell{4, 3};
    QTest::newRow("left on y=154 line of row 4") << Qt::LeftButton << QPoint(100, 154) << Cell{2, 4};
    QTest::newRow("left on y=155 row 5") << Qt::LeftButton << QPoint(100, 155) << Cell{2, 5};
    // The remaining rows expect column 1, row 1, the cell that was current before the press, to
    // show that nothing was selected.
    QTest::newRow("left on a header cell") << Qt::LeftButton << QPoint(100, 10) << Cell{1, 1};
    QTest::newRow("left on a label cell") << Qt::LeftButton << QPoint(10, 100) << Cell{1, 1};
    QTest::newRow("left on the strip") << Qt::LeftButton << QPoint(370, 100) << Cell{1, 1};
    QTest::newRow("right on a body cell") << Qt::RightButton << QPoint(200, 200) << Cell{1, 1};
    QTest::newRow("middle on a body cell") << Qt::MiddleButton << QPoint(200, 200) << Cell{1, 1};
}

void TestStringGrid::leftPressMakesBodyCellCurrent()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, client);
    QFETCH(Cell, current);
    // Focus is moved away first, so the check after the press shows that a press with any of the
    // tested buttons, on headers and strip too, focuses the grid.
    m_window->button->setFocus();
    QTest::mousePress(window(), button, {}, m_window->at(client));
    QVERIFY(m_window->grid->hasFocus());
    // Compared before the release, since selection belongs to the press.
    QCOMPARE(m_window->grid->currentCell(), current);
    // Leaves no button held down for the next row.
    QTest::mouseRelease(window(), button, {}, m_window->at(client));
}

void TestStringGrid::dragFollowsBodyCells()
{
    GridWindow &w = *m_window;
    QTest::mousePress(window(), Qt::LeftButton, {}, w.centreOf({1, 1}));
    QTest::mouseMove(window(), w.centreOf({3, 5}));
    // The extra parentheses keep the macro from splitting the braces at their comma.
    QCOMPARE(w.grid->currentCell(), (Cell{3, 5}));
    // Column 0 is fixed, so passing over it keeps the last body cell, and the drag goes on from
    // there.
    QTest::mouseMove(window(), w.centreOf({0, 6}));
    QCOMPARE(w.grid->currentCell(), (Cell{3, 5}));
    QTest::mouseMove(window(), w.centreOf({2, 7}));
    QCOMPARE(w.grid->currentCell(), (Cell{2, 7}));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, w.centreOf({2, 7}));

    // A drag that starts on a fixed cell selects nothing.
    QTest::mousePress(window(), Qt::LeftButton, {}, w.centreOf({4, 0}));
    // The move ends over a body cell, yet the drag stays without effect because of where it began.
    QTest::mouseMove(window(), w.centreOf({4, 4}));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, w.centreOf({4, 4}));
    QCOMPARE(w.grid->currentCell(), (Cell{2, 7}));
}

// The left button reports when it was pressed on the grid, wherever it is released; right and
// middle report when released over the grid, wherever they were pressed. These rows hold the cases
// that report, and releaseElsewhereDoesNotReport holds the opposite ones.
void TestStringGrid::releaseReportsClientPoint_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("pressOnGrid");
    QTest::addColumn<QPoint>("release");
    QTest::newRow("left on the grid") << Qt::LeftButton << Qt::KeyboardModifiers() << true << QPoint(150, 100);
    QTest::newRow("left pressed on the grid, released below it")
        << Qt::LeftButton << Qt::KeyboardModifiers() << true << QPoint(150, 380);
    // Coordinates outside the grid are passed on unclamped, so x arrives as -6.
    QTest::newRow("left pressed on the grid, released left of it")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << QPoint(-6, 100);
    QTest::newRow("right with ctrl on the grid")
        << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier) << true << QPoint(150, 100);
    QTest::newRow("right pressed elsewhere") << Qt::RightButton << Qt::KeyboardModifiers() << false
                                             << QPoint(150, 100);
    QTest::newRow("middle pressed elsewhere with alt")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::AltModifier) << false << QPoint(300, 300);
}

void TestStringGrid::releaseReportsClientPoint()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, pressOnGrid);
    QFETCH(QPoint, release);
    QSignalSpy spy(m_window->grid, &StringGrid::mouseUp);
    // Both branches give window coordinates; the second is a point just inside the other button.
    const QPoint press = pressOnGrid ? m_window->at({150, 100})
                                     : m_window->button->mapTo(m_window.get(), QPoint(5, 5));
    QTest::mousePress(window(), button, modifiers, press);
    QTest::mouseRelease(window(), button, modifiers, m_window->at(release));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].value<Qt::MouseButton>(), button);
    QCOMPARE(spy[0][1].value<Qt::KeyboardModifiers>(), modifiers);
    // The signal carries button, modifiers, x and y in that order, with x and y relative to the
    // client area and not to the window.
    QCOMPARE(QPoint(spy[0][2].toInt(), spy[0][3].toInt()), release);
}

void TestStringGrid::releaseElsewhereDoesNotReport_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("pressOnGrid");
    QTest::newRow("left pressed elsewhere") << Qt::LeftButton << false;
    QTest::newRow("right pressed on the grid") << Qt::RightButton << true;
    QTest::newRow("middle pressed on the grid") << Qt::MiddleButton << true;
}

// Released over the other button, not over the grid.
void TestStringGrid::releaseElsewhereDoesNotReport()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, pressOnGrid);
    QSignalSpy spy(m_window->grid, &StringGrid::mouseUp);
    const QPoint elsewhere = m_window->button->mapTo(m_window.get(), QPoint(5, 5));
    QTest::mousePress(window(), button, {}, pressOnGrid ? m_window->at({150, 100}) : elsewhere);
    // Press and release are always on different widgets: grid then button, or button then grid.
    QTest::mouseRelease(window(), button, {}, pressOnGrid ? elsewhere : m_window->at({150, 100}));
    QCOMPARE(spy.count(), 0);
}

void TestStringGrid::doubleClickReportsTwoReleases()
{
    QSignalSpy spy(m_window->grid, &StringGrid::mouseUp);
    // A double click contains two press and release pairs, and Qt delivers the second press as a
    // double-click event. Both releases must still be reported.
    QTest::mouseDClick(window(), Qt::LeftButton, {}, m_window->centreOf({2, 2}));
    QCOMPARE(spy.count(), 2);
}

void TestStringGrid::keysMoveWithinBody_data()
{
    QTest::addColumn<Cell>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Cell>("to");
    // The corner can be set as current although it is fixed. Down leads to column 0, row 1, and
    // the column is then raised to 1.
    QTest::newRow("down from the corner") << Cell{0, 0} << int(Qt::Key_Down) << Cell{1, 1};
    // Left would give column -1, row 0; both are brought up to 1.
    QTest::newRow("left from the corner") << Cell{0, 0} << int(Qt::Key_Left) << Cell{1, 1};
    QTest::newRow("right") << Cell{3, 3} << int(Qt::Key_Right) << Cell{4, 3};
    QTest::newRow("left stops at column 1") << Cell{1, 3} << int(Qt::Key_Left) << Cell{1, 3};
    QTest::newRow("up stops at row 1") << Cell{2, 1} << int(Qt::Key_Up) << Cell{2, 1};
    QTest::newRow("down stops at row 10") << Cell{2, 10} << int(Qt::Key_Down) << Cell{2, 10};
    QTest::newRow("end goes to column 7") << Cell{2, 4} << int(Qt::Key_End) << Cell{7, 4};
    // All ten body rows fit in the view, so a page up from row 4 ends at row 1, just below the
    // header.
    QTest::newRow("page up goes to row 1") << Cell{2, 4} << int(Qt::Key_PageUp) << Cell{2, 1};
    QTest::newRow("enter changes nothing") << Cell{2, 4} << int(Qt::Key_Return) << Cell{2, 4};
    QTest::newRow("a letter changes nothing") << Cell{2, 4} << int(Qt::Key_A) << Cell{2, 4};
}

void TestStringGrid::keysMoveWithinBody()
{
    QFETCH(Cell, from);
    QFETCH(int, key);
    QFETCH(Cell, to);
    QSignalSpy spy(m_window->grid, &StringGrid::mouseUp);
    m_window->grid->setCurrentCell(from);
    QTest::keyClick(m_window->grid, Qt::Key(key));
    QCOMPARE(m_window->grid->currentCell(), to);
    // Key presses, Return included, must not pass for mouse releases.
    QCOMPARE(spy.count(), 0);
}

void TestStringGrid::drawing()
{
    StringGrid &grid = *m_window->grid;
    // The grabbed image includes the frame, so client points are shifted by its width.
    const QPoint origin = grid.contentsRect().topLeft();
    auto pixel = [&](QImage image, QPoint client) { return image.pixelColor(origin + client); };

    const QImage focused = grid.grab().toImage();
    QCOMPARE(pixel(focused, {45, 100}), QColor(Qt::black));        // line right of the labels
    QCOMPARE(pixel(focused, {100, 30}), QColor(Qt::black));        // line below the header
    QCOMPARE(pixel(focused, {91, 100}), QColor(192, 192, 192));    // line between body cells
    QCOMPARE(pixel(focused, {150, 200}), grid.palette().color(QPalette::Base));
    QCOMPARE(pixel(focused, {20, 100}), grid.palette().color(QPalette::Button));
    QCOMPARE(pixel(focused, {370, 100}), grid.palette().color(QPalette::Base));
    // With focus, which init() gave the grid, the current cell keeps the base colour inside; the
    // same pixel turns to the highlight colour once focus is gone.
    QCOMPARE(pixel(focused, {70, 50}), grid.palette().color(QPalette::Base)); // current, framed

    m_window->button->setFocus();
    const QImage unfocused = grid.grab().toImage();
    QCOMPARE(pixel(unfocused, {70, 50}), grid.palette().color(QPalette::Highlight));

    // A text wider than its cell ends where the cell does: its grid line and
    // the next cell stay as they are.
    grid.setCell(2, 3, "WWWWWWWWWWWW");
    const QImage cut = grid.grab().toImage();
    const QColor base = grid.palette().color(QPalette::Base);
    // Guards the checks below: if no text were drawn at all, the line and the next cell would be
    // untouched anyway.
    bool inked = false;
    // Scans one pixel row, y = 101, across column 2 without its line at 136. One pixel that
    // differs from the base colour is enough.
    for (int x = 92; x < 136; ++x) // the third column is 44 pixels wide
        inked = inked || pixel(cut, {x, 3 * 31 + 8}) != base;
    QVERIFY(inked);
    // Covers y = 93 to 122, the height of row 3 without the line below it. At each height x = 136
    // must still be grid line and x = 137, the start of column 3, still background.
    for (int y = 3 * 31; y < 4 * 31 - 1; ++y) {
        QCOMPARE(pixel(cut, {136, y}), QColor(192, 192, 192));
        QCOMPARE(pixel(cut, {137, y}), base);
    }
}

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
