#pragma once

#include <QPlainTextEdit>
#include <QPointF>

// A multi-line text box whose read-only text takes no typing from any
// source: Qt's own box refuses keys, yet inserts what an input method types
// (and in a browser page every key is typed so). A finger drawn up or down
// the text scrolls it, as on any touch screen, where Qt's box would select.
class Memo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit Memo(QWidget *parent = nullptr);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void swipe(QPointF to);

    QPointF m_swipeFrom;
    int m_scrolledFrom = 0;
};
