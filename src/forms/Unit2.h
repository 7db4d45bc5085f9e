#pragma once

// Hidden from moc, which needs nothing of the generated form: whether uic has
// written it yet when moc runs depends on the build's order, and moc's output
// with it would differ.
#ifndef Q_MOC_RUN
#include "ui_Unit2.h"
#endif

#include <QWidget>

// The help window: a fixed text, shown and hidden from the main window's menu.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

private:
    Ui::TForm2 ui;
};

extern TForm2 *Form2;
