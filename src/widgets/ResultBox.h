#pragma once

#include <QLabel>

// The box that shows a roll's total. Besides showing it, it tells assistive
// technology of every new text, a repeated total included, since a screen
// reader does not speak a label's changes.
class ResultBox : public QLabel
{
    Q_OBJECT

public:
    explicit ResultBox(QWidget *parent = nullptr);

    // Hides QLabel's: the form's code sets the text through this class.
    void setText(const QString &text);
};
