#pragma once

#include <QPlainTextEdit>

// A multi-line text box whose read-only text takes no typing from any
// source: Qt's own box refuses keys, yet inserts what an input method types
// (and in a browser page every key is typed so).
class Memo : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
};
