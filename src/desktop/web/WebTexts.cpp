#include "WebTexts.h"

#include "WebDom.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>

#include <emscripten/bind.h>

#include <string>
#include <utility>

namespace {

using emscripten::val;

void FindReadOnlyTexts(QAccessibleInterface *node, QList<QAccessibleInterface *> &found)
{
    if (!node)
        return;
    if (node->role() == QAccessible::EditableText && node->state().readOnly)
        found.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        FindReadOnlyTexts(node->child(i), found);
}

// Nothing typed, pasted or dropped changes the box.
void RefuseInput(val event)
{
    event.call<void>("preventDefault");
}

// An input method's text, which the browser lets no page refuse, is taken
// back at once.
void TakeBackInput(val event)
{
    val box = event["target"];
    const int caret = box["selectionStart"].as<int>();
    if (QAccessibleInterface *text = ControlOf(box))
        box.set("value", text->text(QAccessible::Value).toStdString());
    box.call<void>("setSelectionRange", caret, caret);
}

// A text box of the browser's own, which has a caret for a screen reader to
// read by, line by line or all of it; unseen. Not the browser's read-only
// box: in Chromium the arrow keys move no caret there.
val TextBox(QAccessibleInterface &text)
{
    val box = val::global("document").call<val>("createElement", std::string("textarea"));
    box.call<void>("setAttribute", std::string("aria-readonly"), std::string("true"));
    // No on-screen keyboard and no spelling marks for a text nobody types
    // into.
    box.call<void>("setAttribute", std::string("inputmode"), std::string("none"));
    box.set("spellcheck", false);
    box.call<void>("addEventListener", std::string("beforeinput"), val::module_property("mirbelRefuseInput"));
    box.call<void>("addEventListener", std::string("input"), val::module_property("mirbelTakeBackInput"));
    box["style"].set("position", std::string("absolute"));
    box["style"].set("opacity", std::string("0"));
    box["style"].set("resize", std::string("none"));
    box.call<void>("setAttribute", std::string("aria-label"), text.text(QAccessible::Name).toStdString());
    // Its lines as the text has them, however narrow the box.
    box.call<void>("setAttribute", std::string("wrap"), std::string("off"));
    box.set("value", text.text(QAccessible::Value).toStdString());
    // Its caret at the start, as the control's.
    box.call<void>("setSelectionRange", 0, 0);
    // Focused where the control has the focus, not by the page's Tab.
    box.call<void>("setAttribute", std::string("tabindex"), std::string("-1"));
    NameControl(box, text);
    return box;
}

} // namespace

EMSCRIPTEN_BINDINGS(mirbel_texts)
{
    emscripten::function("mirbelRefuseInput", &RefuseInput);
    emscripten::function("mirbelTakeBackInput", &TakeBackInput);
}

WebTexts::WebTexts(QWidget &window, QAccessibleInterface &text, val element)
    : QObject(&window)
    , m_text(QAccessible::uniqueId(&text))
    , m_element(std::move(element))
{
    m_element.set("hidden", !window.isVisible());
    layOut();
    window.installEventFilter(this);
}

bool WebTexts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        m_element.set("hidden", !static_cast<QWidget *>(watched)->isVisible());
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        layOut();
    return false;
}

// On the control's drawing, in the page's coordinates, as a screen reader
// that shows where it reads expects.
void WebTexts::layOut() const
{
    QAccessibleInterface *text = QAccessible::accessibleInterface(m_text);
    if (!text)
        return;
    PlaceOnScreen(m_element, text->rect());
}

void WebTexts::mirror(QWidget &window, val into)
{
    QList<QAccessibleInterface *> texts;
    FindReadOnlyTexts(QAccessible::queryAccessibleInterface(&window), texts);
    for (QAccessibleInterface *text : texts) {
        val box = TextBox(*text);
        into.call<void>("appendChild", box);
        new WebTexts(window, *text, box);
    }
}
