/*
 * Questions the program's windows through Qt's accessibility interfaces, as a screen reader would,
 * and checks the events they send in return. A handler installed once for the whole run appends
 * each event to a global list. The tests drive the table, the reset button or the number fields,
 * then search that list and ask the interfaces for names, roles and values. init() gives each test
 * and each data row new windows and an emptied list, so no roll, focus change or typed text
 * carries over.
 */
#include "MirbelWindows.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// Copies of what an event said, because the event itself lasts only while the handler runs. Role
// and name are those of that moment and stay as they were when the source later changes its text.
// The object pointer is only compared, never followed.
struct Announcement {
    QObject *object;
    QAccessible::Event type;
    QVariant value;
    QAccessible::Role role;
    QString name;
};
// Global because Qt takes the update handler as a plain function pointer, which cannot carry the
// test object.
QList<Announcement> Announcements;

void RecordAnnouncement(QAccessibleEvent *event)
{
    // Only a value change event holds a value, so the cast is valid for that type alone; other
    // events get an invalid QVariant.
    const QVariant value = event->type() == QAccessible::ValueChanged
                               ? static_cast<QAccessibleValueChangeEvent *>(event)->value()
                               : QVariant();
    // An event may have no interface behind it; it is still recorded, with NoRole and an empty
    // name.
    QAccessibleInterface *source = event->accessibleInterface();
    Announcements.append({event->object(), event->type(), value, source ? source->role() : QAccessible::NoRole,
                          source ? source->text(QAccessible::Name) : QString()});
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
    void pressActionRolls();
    void fixedCellsOfferNoPress();
    void rollIsAnnounced();
    void everyResultIsAnnounced();
    void numberFieldsAreSpinBoxes_data();
    void numberFieldsAreSpinBoxes();

private:
    // Looked up anew on each call, as the table belongs to the current windows. Qt's accessibility
    // cache owns the returned interface, so callers must not delete it.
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
    // Qt sends updates to the handler only while accessibility is active, so without this the list
    // would stay empty.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void TestAccessibility::init()
{
    m_windows = std::make_unique<MirbelWindows>();
    m_windows->show();
    m_windows->main().activateWindow();
    // Keyboard focus follows the active window, so the checks of focus and of leaving a field
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&m_windows->main()));
    // Comes last, so that events sent while the windows are shown and activated are not taken for
    // a test's own.
    Announcements.clear();
}

void TestAccessibility::cleanup()
{
    // Without this, the assignment in init() would build the new windows while the old ones still
    // existed.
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
    // The box's name is its current text, so what the box is for has to be told by the
    // description.
    QCOMPARE(QAccessible::queryAccessibleInterface(total())->text(QAccessible::Description), "Výsledek hodu");
}

void TestAccessibility::tableReportsItsCells()
{
    QAccessibleInterface *table = tableInterface();
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 11);
    QCOMPARE(cells->columnCount(), 8);
    // Header cells count as children: 11 rows of 8 columns, row 0 and column 0 included, make 88.
    QCOMPARE(table->childCount(), 88);

    QAccessibleInterface *cell = cells->cellAt(4, 3);
    QCOMPARE(cell->text(QAccessible::Name), "4k8");
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->parent(), table);
    // Children are numbered row by row, so row 4, column 3 is child 35.
    QCOMPARE(table->indexOfChild(cell), 4 * 8 + 3);
    QCOMPARE(cell->tableCellInterface()->columnHeaderCells().front()->text(QAccessible::Name), "k8");
    QCOMPARE(cell->tableCellInterface()->rowHeaderCells().front()->text(QAccessible::Name), "4");
    QCOMPARE(cells->cellAt(0, 6)->role(), QAccessible::ColumnHeader);
    QCOMPARE(cells->cellAt(10, 0)->role(), QAccessible::RowHeader);
    // childAt() takes screen coordinates, which is what rect() gives, so the cell's own centre
    // must lead back to it.
    QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

    // The current cell is the selection, and the focus while the table has it.
    QCOMPARE(cells->selectedCells(), QList<QAccessibleInterface *>{cells->cellAt(1, 1)});
    QVERIFY(cells->cellAt(1, 1)->state().focused);
    QCOMPARE(table->focusChild(), cells->cellAt(1, 1));
    QTest::keyClick(m_windows->main().findChild<StringGrid *>("RollTable"), Qt::Key_Down);
    QCOMPARE(cells->selectedCells(), QList<QAccessibleInterface *>{cells->cellAt(2, 1)});
    QVERIFY(std::any_of(Announcements.begin(), Announcements.end(),
                        [](const Announcement &a) { return a.type == QAccessible::Focus; }));
}

// Pressing 5k8 rolls it exactly as a left click does.
void TestAccessibility::pressActionRolls()
{
    SpinEdit *modifier = m_windows->main().findChild<SpinEdit *>("Modif");
    modifier->setFocus();
    // 150 is past the maximum of 99 and stays in the field until the press, which has to clamp it
    // before the roll is added up.
    modifier->setText("150");
    QAccessibleInterface *cell = tableInterface()->tableInterface()->cellAt(5, 3);
    QCOMPARE(cell->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(modifier->text(), "99");
    const int result = total()->text().toInt();
    // Five eight-sided dice give 5 to 40, so with 99 added the result lies in 104 to 139. An
    // unclamped 150 would give at least 155 and fail here.
    QVERIFY2(result >= 5 + 99 && result <= 40 + 99, qPrintable(total()->text()));
    QCOMPARE(total()->x(), 224);
    // The current cell starts at 1, 1, as tableReportsItsCells() shows, so 0, 0 is an effect of
    // the press.
    QCOMPARE(m_windows->main().findChild<StringGrid *>("RollTable")->currentCell(), (StringGrid::Cell{0, 0}));
}

void TestAccessibility::fixedCellsOfferNoPress()
{
    QAccessibleTableInterface *cells = tableInterface()->tableInterface();
    // One column header and one row header.
    for (QAccessibleInterface *fixed : {cells->cellAt(0, 3), cells->cellAt(4, 0)}) {
        QVERIFY(fixed->actionInterface()->actionNames().isEmpty());
        // A client can ask for an action that was not offered; the text checked below must still
        // be the one from before any roll.
        fixed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QCOMPARE(total()->text(), "Hod");
}

// A roll changes the result box's name, and assistive technology is told.
void TestAccessibility::rollIsAnnounced()
{
    tableInterface()->tableInterface()->cellAt(2, 2)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QVERIFY(total()->text() != "Hod");
    QCOMPARE(QAccessible::queryAccessibleInterface(total())->text(QAccessible::Name), total()->text());
    QVERIFY(std::any_of(Announcements.begin(), Announcements.end(), [this](const Announcement &a) {
        return a.object == total() && a.type == QAccessible::NameChanged;
    }));
}

// The result box is a status bar named by its text, and every new text, a
// repeated one included, shows its notification, which screen readers speak.
void TestAccessibility::everyResultIsAnnounced()
{
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(total());
    QCOMPARE(box->role(), QAccessible::StatusBar);
    QCOMPARE(box->childCount(), 1);
    QAccessibleInterface *notification = box->child(0);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QCOMPARE(notification->parent(), box);
    QCOMPARE(box->indexOfChild(notification), 0);

    // Counts instead of looking for one match, so that a repeated text shows up as a second event.
    // It relies on the name recorded when the event arrived, since the one notification object is
    // renamed with each result.
    auto shownWith = [](const QString &text) {
        return std::count_if(Announcements.begin(), Announcements.end(), [&](const Announcement &a) {
            return a.type == QAccessible::ObjectShow && a.role == QAccessible::Notification && a.name == text;
        });
    };
    tableInterface()->tableInterface()->cellAt(2, 2)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QCOMPARE(box->text(QAccessible::Name), total()->text());
    QCOMPARE(notification->text(QAccessible::Name), total()->text());
    QCOMPARE(shownWith(total()->text()), 1);

    QPushButton *reset = m_windows->main().findChild<QPushButton *>("Button1");
    reset->click();
    // The first click replaces the roll with "Hod" and the second sets the same text again, yet
    // both must be announced.
    reset->click();
    QCOMPARE(shownWith("Hod"), 2);
    QCOMPARE(notification->text(QAccessible::Description), "Výsledek hodu");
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
    // The two rows leave the range at opposite ends: 150 is above 99 and clamps down, 0 is below 2
    // and clamps up.
    QTest::newRow("modifier") << "Modif" << 0 << -99 << 99 << 1 << "150" << 99;
    QTest::newRow("custom die size") << "SpinEdit1" << 12 << 2 << 999 << 2 << "0" << 2;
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
    auto *spin = m_windows->main().findChild<SpinEdit *>(field);
    // The events and the spin box role belong to the inner text box that takes the focus, not to
    // the SpinEdit around it.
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

    // Keys, typing, clamping on leaving and setting each send the new value.
    auto valueTold = [&](int expected) {
        // Typing may send a value for each key, so one matching event is enough. The list is
        // emptied afterwards, so each step is judged by its own events.
        const bool told = std::any_of(Announcements.begin(), Announcements.end(), [&](const Announcement &a) {
            return a.object == focused && a.type == QAccessible::ValueChanged && a.value == expected;
        });
        Announcements.clear();
        return told;
    };
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Up);
    // One step up: 0 becomes 1 for the modifier, 12 becomes 14 for the die size.
    QVERIFY(valueTold(value + step));
    // Selects the old text, so that the typed digits replace it instead of joining it.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, outOfRange);
    // While the focus is still in the field, the typed value is told unclamped, 150 or 0.
    QVERIFY(valueTold(outOfRange.toInt()));
    // Moving the focus away triggers the clamping, to 99 or 2.
    m_windows->main().findChild<StringGrid *>("RollTable")->setFocus();
    QVERIFY(valueTold(clamped));
    // Assistive technology can set the value too. The new one, -98 or 4, differs from the clamped
    // value, so there is a real change to tell.
    numbers->setCurrentValue(minimum + step);
    QCOMPARE(spin->value(), minimum + step);
    QVERIFY(valueTold(minimum + step));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
