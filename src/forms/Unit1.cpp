#include "Unit1.h"

#include "FormFaces.h"
#include "Unit2.h"

#include "desktop/SessionDesktop.h"
#include "dice/RollCell.h"
#include "dice/RollTable.h"
#include "widgets/Contrast.h"

#include <QEvent>
#include <QLayout>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    UseFormFaces();
    ui.setupUi(this);
    // What a form description cannot hold: a fixed size, a thin border that
    // offers no resizing (Windows draws a sizing one otherwise) and no
    // maximize button.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    KeepResultReadable();
    FormCreate();
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        KeepResultReadable();
}

// The result box stays white under every theme; its text is the window's
// text colour where that is readable on white, and black where it is not.
void TForm1::KeepResultReadable()
{
    QPalette box = ui.RollTotal->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        box.setColor(group, QPalette::WindowText,
                     ReadableInk(box.color(group, QPalette::Window), palette().color(group, QPalette::WindowText)));
    ui.RollTotal->setPalette(box);
}

void TForm1::FormCreate()
{
    dice::SeedDice();
    dice::FillRollTable([this](int column, int row, const std::string &text) {
        ui.RollTable->setCell(column, row, QString::fromStdString(text));
    });
}

void TForm1::RollTableSelectCell(int ACol, int ARow)
{
    const std::int32_t customSides = ACol == dice::CustomDieColumn ? ui.SpinEdit1->value() : 0;
    const std::int32_t modifier = ui.Modif->value();
    const std::string resultText = ui.RollTotal->text().toStdString();
    const bool add = ui.cbAdd->isChecked();
    const dice::RollOutput roll = dice::RollCell({.column = ACol,
                                                  .row = ARow,
                                                  .customSides = customSides,
                                                  .modifier = modifier,
                                                  .add = add,
                                                  .resultText = resultText,
                                                  .resultLeft = ui.RollTotal->x()});
    ui.RollTotal->move(roll.resultLeft, ui.RollTotal->y());
    ui.RollTotal->setText(QString::fromStdString(roll.resultText));
}

void TForm1::RollTableMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    const std::optional<StringGrid::Cell> cell = ui.RollTable->cellAt({X, Y});
    if (!cell || !dice::IsBodyCell(cell->col, cell->row))
        return;
    RollTableSelectCell(cell->col, cell->row);
    // No body cell stays marked after a roll.
    ui.RollTable->setCurrentCell({0, 0});
}

void TForm1::Button1Click()
{
    ui.RollTotal->setText("Hod");
    ui.cbAdd->setChecked(false);
    ui.Modif->setValue(0);
}

void TForm1::Konec1Click()
{
    close();
}

// Decided by the help window's state, not by the check mark: closing the
// help window hides it and leaves the mark as it was.
void TForm1::Npovda2Click()
{
    if (Form2->isVisible()) {
        const bool helpWasActive = Form2->isActiveWindow();
        Form2->hide();
        if (helpWasActive)
            activateWindow();
        ui.Npovda2->setChecked(false);
        return;
    }
    SessionDesktop().show(*Form2);
    // A window hidden while minimized comes back minimized.
    if (!Form2->isMinimized()) {
        Form2->raise();
        Form2->activateWindow();
    }
    ui.Npovda2->setChecked(true);
}
