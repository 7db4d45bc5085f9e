#include "WebTexts.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>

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

} // namespace

WebTexts::WebTexts(QWidget &window, val element)
    : QObject(&window)
    , m_element(std::move(element))
{
    m_element.set("hidden", !window.isVisible());
    window.installEventFilter(this);
}

bool WebTexts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        m_element.set("hidden", !static_cast<QWidget *>(watched)->isVisible());
    return false;
}

void WebTexts::mirror(QWidget &window, val into)
{
    QList<QAccessibleInterface *> texts;
    FindReadOnlyTexts(QAccessible::queryAccessibleInterface(&window), texts);
    for (QAccessibleInterface *text : texts) {
        val document = val::global("document").call<val>("createElement", std::string("div"));
        document.call<void>("setAttribute", std::string("role"), std::string("document"));
        document.call<void>("setAttribute", std::string("aria-label"), text->text(QAccessible::Name).toStdString());
        // Its lines as the control shows them.
        document["style"].set("whiteSpace", std::string("pre-line"));
        document.set("textContent", text->text(QAccessible::Value).toStdString());
        into.call<void>("appendChild", document);
        new WebTexts(window, document);
    }
}
