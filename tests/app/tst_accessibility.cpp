#include "app/MirbelWindows.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

struct Announcement {
    QObject *object;
    QAccessible::Event type;
    QVariant value;
    QAccessible::Role role;
    QString name;
    // What a screen reader speaks unasked: Qt's announcement where Qt has
    // one, else the name of a notification shown.
    QString spoken;
};
QList<Announcement> Announcements;

QString Spoken(QAccessibleEvent *event, QAccessibleInterface *source)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        auto *announcement = static_cast<QAccessibleAnnouncementEvent *>(event);
        return announcement->politeness() == QAccessible::AnnouncementPoliteness::Polite ? announcement->message()
                                                                                           : "(not polite)";
    }
#endif
    if (event->type() == QAccessible::ObjectShow && source && source->role() == QAccessible::Notification)
        return source->text(QAccessible::Name);
    return {};
}

void RecordAnnouncement(QAccessibleEvent *event)
{
    // The object is half destroyed by then (Qt 6.11 reports it here): asking
    // it anything reaches code of a class already gone.
    if (event->type() == QAccessible::ObjectDestroyed)
        return;
    const QVariant value = event->type() == QAccessible::ValueChanged
                               ? static_cast<QAccessibleValueChangeEvent *>(event)->value()
                               : QVariant();
    QAccessibleInterface *source = event->accessibleInterface();
    Announcements.append({event->object(), event->type(), value, source ? source->role() : QAccessible::NoRole,
                          source ? source->text(QAccessible::Name) : QString(), Spoken(event, source)});
}

QStringList SpokenTexts()
{
    QStringList spoken;
    for (const Announcement &announcement : Announcements)
        if (!announcement.spoken.isEmpty())
            spoken << announcement.spoken;
    return spoken;
}

} // namespace

// What a screen reader learns from the program, asked the way it asks.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controlsHaveCzechNames_data();
    void controlsHaveCzechNames();
    void tableReportsItsCells();
    void focusInTellsTheCurrentCell();
    void rolledCellKeepsTheFocus();
    void pressActionRolls();
    void focusActionMakesTheCellCurrent();
    void rollIsAnnounced();
    void everyResultIsAnnounced();
    void numberFieldsAreSpinBoxes_data();
    void numberFieldsAreSpinBoxes();

private:
    QAccessibleInterface *tableInterface() const
    {
        return QAccessible::queryAccessibleInterface(m_windows->main().findChild<StringGrid *>("RollTable"));
    }
    QLabel *total() const { return m_windows->main().findChild<QLabel *>("RollTotal"); }

    std::unique_ptr<MirbelWindows> m_windows;
};

void TestAccessibility::initTestCase()
{
    // Stands in for a screen reader switching accessibility on.
    QAccessible::installUpdateHandler(RecordAnnouncement);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void TestAccessibility::init()
{
    m_windows = std::make_unique<MirbelWindows>();
    m_windows->show();
    m_windows->main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_windows->main()));
    Announcements.clear();
}

void TestAccessibility::cleanup()
{
    m_windows.reset();
}

void TestAccessibility::controlsHaveCzechNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("table") << "RollTable" << "Tabulka hodů";
    QTest::newRow("modifier") << "Modif" << "Modifikátor";
    QTest::newRow("custom die size") << "SpinEdit1" << "Počet stěn vlastní kostky";
    QTest::newRow("add box") << "cbAdd" << "Sčítat s předchozím výsledkem";
    QTest::newRow("reset") << "Button1" << "Reset";
    QTest::newRow("result box shows the result") << "RollTotal" << "Hod";
}

void TestAccessibility::controlsHaveCzechNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget *widget = m_windows->main().findChild<QWidget *>(control);
    QVERIFY(widget);
    // A number field is named where the focus goes: its text box.
    QWidget *focused = widget->focusProxy() ? widget->focusProxy() : widget;
    QCOMPARE(QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name), name);

    QAccessibleInterface *help =
        QAccessible::queryAccessibleInterface(m_windows->help().findChild<QPlainTextEdit *>("Memo1"));
    QCOMPARE(help->text(QAccessible::Name), "Text nápovědy");
    QCOMPARE(QAccessible::queryAccessibleInterface(total())->text(QAccessible::Description), "Výsledek hodu");
}

// The body is the table; the fixed row and column are its headers.
void TestAccessibility::tableReportsItsCells()
{
    QAccessibleInterface *table = tableInterface();
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 10);
    QCOMPARE(cells->columnCount(), 7);
    QCOMPARE(cells->cellAt(10, 0), nullptr);
    QCOMPARE(cells->columnDescription(2), "k8");
    QCOMPARE(cells->rowDescription(3), "4");
    // Headers and body cells, all of them children, row by row.
    QCOMPARE(table->childCount(), 88);

    QAccessibleInterface *cell = cells->cellAt(3, 2);
    QCOMPARE(cell->text(QAccessible::Name), "4k8");
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->parent(), table);
    QCOMPARE(table->indexOfChild(cell), 4 * 8 + 3);
    QCOMPARE(table->child(4 * 8 + 3), cell);
    QCOMPARE(cell->tableCellInterface()->rowIndex(), 3);
    QCOMPARE(cell->tableCellInterface()->columnIndex(), 2);
    QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

    QAccessibleInterface *columnHeader = cell->tableCellInterface()->columnHeaderCells().front();
    QAccessibleInterface *rowHeader = cell->tableCellInterface()->rowHeaderCells().front();
    QCOMPARE(columnHeader->text(QAccessible::Name), "k8");
    QCOMPARE(columnHeader->role(), QAccessible::ColumnHeader);
    QCOMPARE(rowHeader->text(QAccessible::Name), "4");
    QCOMPARE(rowHeader->role(), QAccessible::RowHeader);
    for (QAccessibleInterface *header : {columnHeader, rowHeader}) {
        QCOMPARE(header->parent(), table);
        QCOMPARE(table->child(table->indexOfChild(header)), header);
        QVERIFY(!header->state().focusable);
        QVERIFY(!header->tableCellInterface());
        QVERIFY(!header->actionInterface());
    }

    // The current cell is the selection, and the focus while the table has it.
    QCOMPARE(cells->selectedCells(), QList<QAccessibleInterface *>{cells->cellAt(0, 0)});
    QVERIFY(cells->cellAt(0, 0)->state().focused);
    QCOMPARE(table->focusChild(), cells->cellAt(0, 0));
    QTest::keyClick(m_windows->main().findChild<StringGrid *>("RollTable"), Qt::Key_Down);
    QCOMPARE(cells->selectedCells(), QList<QAccessibleInterface *>{cells->cellAt(1, 0)});
    // Only the selected cell is selectable: screen readers say "not selected"
    // after every other cell that is.
    QVERIFY(cells->cellAt(1, 0)->state().selectable);
    QVERIFY(!cells->cellAt(0, 0)->state().selectable);
    QCOMPARE(Announcements.last().type, QAccessible::Focus);
    QCOMPARE(Announcements.last().name, "2k4");
}

// Coming into the table, the current cell is told as the focus after the
// table itself, so that it is where a screen reader's focus ends.
void TestAccessibility::focusInTellsTheCurrentCell()
{
    auto *grid = m_windows->main().findChild<StringGrid *>("RollTable");
    QTest::keyClick(grid, Qt::Key_End);
    m_windows->main().findChild<SpinEdit *>("Modif")->setFocus();
    Announcements.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(grid->hasFocus());
    QTRY_VERIFY(!Announcements.isEmpty() && Announcements.last().role == QAccessible::Cell);
    QCOMPARE(Announcements.last().type, QAccessible::Focus);
    QCOMPARE(Announcements.last().name, "1kV");
}

// A roll moves the selection to the corner, but the rolled cell stays the
// focus: a click where the screen reader's focus is rolls it again.
void TestAccessibility::rolledCellKeepsTheFocus()
{
    auto *grid = m_windows->main().findChild<StringGrid *>("RollTable");
    QAccessibleInterface *table = tableInterface();
    QAccessibleInterface *rolled = table->tableInterface()->cellAt(4, 5);
    grid->setCurrentCell({6, 5});
    Announcements.clear();
    for (int roll = 1; roll <= 2; ++roll) {
        const QPoint middle = grid->mapFromGlobal(table->focusChild()->rect().center());
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(SpokenTexts().size(), roll);
        QCOMPARE(grid->currentCell(), (StringGrid::Cell{0, 0}));
        QVERIFY(table->tableInterface()->selectedCells().isEmpty());
        QCOMPARE(table->focusChild(), rolled);
        QVERIFY(rolled->state().focused);
        QVERIFY(std::none_of(Announcements.begin(), Announcements.end(),
                             [](const Announcement &a) { return a.role == QAccessible::ColumnHeader; }));
    }
}

// Pressing 5k8 rolls it exactly as a left click does.
void TestAccessibility::pressActionRolls()
{
    SpinEdit *modifier = m_windows->main().findChild<SpinEdit *>("Modif");
    modifier->setFocus();
    modifier->setText("150");
    QAccessibleInterface *cell = tableInterface()->tableInterface()->cellAt(4, 2);
    QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(modifier->text(), "99");
    const int result = total()->text().toInt();
    QVERIFY2(result >= 5 + 99 && result <= 40 + 99, qPrintable(total()->text()));
    QCOMPARE(total()->x(), 224);
    QCOMPARE(m_windows->main().findChild<StringGrid *>("RollTable")->currentCell(), (StringGrid::Cell{0, 0}));
}

// A screen reader that puts its focus on a cell (as in a browser) moves the
// table's focus there, and rolls nothing.
void TestAccessibility::focusActionMakesTheCellCurrent()
{
    StringGrid *grid = m_windows->main().findChild<StringGrid *>("RollTable");
    m_windows->main().findChild<SpinEdit *>("Modif")->setFocus();
    QAccessibleInterface *cell = tableInterface()->tableInterface()->cellAt(3, 2);
    QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->currentCell(), (StringGrid::Cell{3, 4}));
    QVERIFY(cell->state().focused);
    QCOMPARE(total()->text(), "Hod");
}

// A roll changes the result box's name, and assistive technology is told.
void TestAccessibility::rollIsAnnounced()
{
    tableInterface()->tableInterface()->cellAt(1, 1)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QVERIFY(total()->text() != "Hod");
    QCOMPARE(QAccessible::queryAccessibleInterface(total())->text(QAccessible::Name), total()->text());
    QVERIFY(std::any_of(Announcements.begin(), Announcements.end(), [this](const Announcement &a) {
        return a.object == total() && a.type == QAccessible::NameChanged;
    }));
}

// The result box is a status bar named by its text, and every new text, a
// repeated one included, is announced as it is shown, which screen readers
// speak.
void TestAccessibility::everyResultIsAnnounced()
{
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(total());
    QCOMPARE(box->role(), QAccessible::StatusBar);
    QAccessibleTableInterface *table = tableInterface()->tableInterface();
    QStringList shown;
    // The table's body, as a screen reader counts it, from 0 past the headers.
    auto roll = [&](int column, int row) {
        table->cellAt(row - 1, column - 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(box->text(QAccessible::Name), total()->text());
        shown << total()->text();
    };
    for (int i = 0; i < 5; ++i)
        roll(3, 4);
    // A die of one side: the same total twice.
    m_windows->main().findChild<SpinEdit *>("SpinEdit1")->setText("1");
    roll(7, 1);
    roll(7, 1);
    QPushButton *reset = m_windows->main().findChild<QPushButton *>("Button1");
    reset->click();
    reset->click();
    shown << "Hod" << "Hod";
    QCOMPARE(SpokenTexts(), shown);
    QCOMPARE(box->text(QAccessible::Description), "Výsledek hodu");
}

// Where the focus goes, a number field is a spin box with its value, range
// and step, and every change of the value is told.
void TestAccessibility::numberFieldsAreSpinBoxes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("outOfRange");
    QTest::addColumn<int>("clamped");
    QTest::addColumn<bool>("resetByReset");
    QTest::newRow("modifier") << "Modif" << 0 << -99 << 99 << 1 << "150" << 99 << true;
    QTest::newRow("custom die size") << "SpinEdit1" << 12 << 2 << 999 << 2 << "0" << 2 << false;
}

void TestAccessibility::numberFieldsAreSpinBoxes()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, step);
    QFETCH(QString, outOfRange);
    QFETCH(int, clamped);
    QFETCH(bool, resetByReset);
    auto *spin = m_windows->main().findChild<SpinEdit *>(field);
    QWidget *focused = spin->focusProxy();
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(focused);
    QCOMPARE(box->role(), QAccessible::SpinBox);
    QCOMPARE(box->text(QAccessible::Value), QString::number(value));
    QAccessibleValueInterface *numbers = box->valueInterface();
    QVERIFY(numbers);
    QCOMPARE(numbers->currentValue().toInt(), value);
    QCOMPARE(numbers->minimumValue().toInt(), minimum);
    QCOMPARE(numbers->maximumValue().toInt(), maximum);
    QCOMPARE(numbers->minimumStepSize().toInt(), step);
    QVERIFY(box->textInterface());
    QCOMPARE(box->textInterface()->text(0, box->textInterface()->characterCount()), QString::number(value));

    // Keys, typing, clamping on leaving, setting and Reset each send the new value.
    auto valueTold = [&](int expected) {
        const bool told = std::any_of(Announcements.begin(), Announcements.end(), [&](const Announcement &a) {
            return a.object == focused && a.type == QAccessible::ValueChanged && a.value == expected;
        });
        Announcements.clear();
        return told;
    };
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Up);
    QVERIFY(valueTold(value + step));
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, outOfRange);
    QVERIFY(valueTold(outOfRange.toInt()));
    m_windows->main().findChild<StringGrid *>("RollTable")->setFocus();
    QVERIFY(valueTold(clamped));
    numbers->setCurrentValue(minimum + step);
    QCOMPARE(spin->value(), minimum + step);
    QVERIFY(valueTold(minimum + step));
    if (resetByReset) {
        QTest::mouseClick(m_windows->main().findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QVERIFY(valueTold(0));
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
