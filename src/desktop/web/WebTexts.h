#pragma once

#include <QAccessible>
#include <QObject>

#include <emscripten/val.h>

// The texts of the program's windows that cannot be edited (the help text),
// as a screen reader in the page reads them: a text box of the page that
// takes no typing, unseen on the control's drawing, named as the control
// is, there while its window is shown. Qt's browser platform gives such a
// text as an empty field.
class WebTexts : public QObject
{
public:
    // Adds every such text of the window to the element.
    static void mirror(QWidget &window, emscripten::val into);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WebTexts(QWidget &window, QAccessibleInterface &text, emscripten::val element);
    void layOut() const;

    QAccessible::Id m_text;
    emscripten::val m_element;
};
