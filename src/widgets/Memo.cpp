#include "Memo.h"

#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTouchEvent>

Memo::Memo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Qt's box takes touch only for its gestures, which a Qt built small
    // (the page's) leaves out.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
}

void Memo::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool Memo::viewportEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd)
        return QPlainTextEdit::viewportEvent(event);
    const auto *touch = static_cast<QTouchEvent *>(event);
    if (touch->pointCount() == 1) {
        const QPointF at = touch->points().first().position();
        if (type == QEvent::TouchBegin) {
            setFocus(Qt::OtherFocusReason);
            m_swipeFrom = at;
            m_scrolledFrom = verticalScrollBar()->value();
        } else {
            swipe(at);
        }
    }
    event->accept();
    return true;
}

// The text follows the finger by whole lines, as the box scrolls.
void Memo::swipe(QPointF to)
{
    const qreal moved = to.y() - m_swipeFrom.y();
    verticalScrollBar()->setValue(m_scrolledFrom - qRound(moved / fontMetrics().lineSpacing()));
}
