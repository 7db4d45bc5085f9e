#pragma once

#include "ui_Unit2.h"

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
