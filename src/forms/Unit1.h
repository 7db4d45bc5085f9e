#pragma once

// Hidden from moc, which needs nothing of the generated form: whether uic has
// written it yet when moc runs depends on the build's order, and moc's output
// with it would differ.
#ifndef Q_MOC_RUN
#include "ui_Unit1.h"
#endif

#include <QMainWindow>

// The main window: the roll table, the fields a roll reads and the result box.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    void RollTableSelectCell(int ACol, int ARow);

private slots:
    void RollTableMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button1Click();
    void Konec1Click();
    void Npovda2Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void KeepResultReadable();

    Ui::TForm1 ui;
};

extern TForm1 *Form1;
