#include "WebFocus.h"

#include "WebDom.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

#include <emscripten/bind.h>

#include <string>
#include <utility>

namespace {

using emscripten::val;

// Set while the page's focus is moved after Qt's, so that the move is not
// taken for one that Qt must follow.
bool Following = false;
// The control that Qt last told has the focus.
QAccessible::Id Focused = 0;
// The number field that Qt's typing input last stood for, if any.
QAccessible::Id TypedInto = 0;

val TypingInput()
{
    return Document().call<val>("querySelector", std::string("body > input[type=text], main > input[type=text]"));
}

val ElementOf(QAccessibleInterface &control)
{
    const std::string selector = "[data-control=\"" + std::to_string(QAccessible::uniqueId(&control)) + "\"]";
    if (val element = Document().call<val>("querySelector", selector); !element.isNull())
        return element;
    for (const val &root : QtRoots())
        if (val element = root.call<val>("querySelector", selector); !element.isNull())
            return element;
    return val::null();
}

bool TakesTyping(QAccessibleInterface &control)
{
    return control.role() == QAccessible::SpinBox
        || (control.role() == QAccessible::EditableText && !control.state().readOnly);
}

void ShowFieldValue(val input, QAccessibleInterface &field)
{
    // What a screen reader reads of a text input, as Qt writes it there too.
    input.set("value", field.text(QAccessible::Value).toStdString());
    input.call<void>("setAttribute", std::string("aria-valuetext"), field.text(QAccessible::Value).toStdString());
    bool number = false;
    const int value = field.text(QAccessible::Value).toInt(&number);
    if (number)
        input.call<void>("setAttribute", std::string("aria-valuenow"), std::to_string(value));
    else
        input.call<void>("removeAttribute", std::string("aria-valuenow"));
}

// Qt takes what is typed into a number field through its typing input:
// there it stands for the field.
void StandForField(QAccessibleInterface &field)
{
    val input = TypingInput();
    if (input.isNull())
        return;
    TypedInto = QAccessible::uniqueId(&field);
    input.call<void>("setAttribute", std::string("aria-label"), field.text(QAccessible::Name).toStdString());
    if (QAccessibleValueInterface *range = field.valueInterface()) {
        input.call<void>("setAttribute", std::string("aria-valuemin"), range->minimumValue().toString().toStdString());
        input.call<void>("setAttribute", std::string("aria-valuemax"), range->maximumValue().toString().toStdString());
    }
    ShowFieldValue(input, field);
}

void FocusElement(const val &element)
{
    if (element.isNull())
        return;
    val options = val::object();
    options.set("preventScroll", true);
    const bool was = std::exchange(Following, true);
    element.call<void>("focus", options);
    Following = was;
}

void FollowQt(QAccessibleInterface *control)
{
    // A table has the focus on its current cell.
    if (control && control->tableInterface())
        control = control->focusChild();
    if (!control)
        return;
    if (TakesTyping(*control)) {
        StandForField(*control);
        FocusElement(TypingInput());
        return;
    }
    FocusElement(ElementOf(*control));
}

// The page's focus put on a control's element by the player or a screen
// reader: Qt focuses the control, in its window.
void FollowPage(val event)
{
    if (Following)
        return;
    QAccessibleInterface *control = ControlOf(event.call<val>("composedPath")[0]);
    QAccessibleActionInterface *actions = control ? control->actionInterface() : nullptr;
    if (!actions || control->state().focused
        || !actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()))
        return;
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    if (QWindow *window = control->window(); window && !window->isActive())
        window->requestActivate();
}

// Qt's platform gives its typing input the page's focus whenever Qt's focus
// object changes. For a control Qt then tells of the focus, and the page's
// focus moves on; for a menu or a menu bar it does not (it tells of the
// focus on an item as the item is chosen), and the focus goes back to the
// item told last.
void KeepPageFocus(QObject *focusObject)
{
    if (qobject_cast<QMenu *>(focusObject) || qobject_cast<QMenuBar *>(focusObject))
        FollowQt(QAccessible::accessibleInterface(Focused));
}

enum class Keys { Kept, SentToQt, Shared };

Keys KeysOf(const val &target)
{
    if (target.strictlyEquals(Document()["body"]) || target.strictlyEquals(PageMain()))
        return Keys::SentToQt;
    const val from = target.call<val>("closest", std::string("[data-keys-to-qt]"));
    if (from.isNull())
        return Keys::Kept;
    return from["dataset"]["keysToQt"].as<std::string>() == "shared" ? Keys::Shared : Keys::SentToQt;
}

// A key typed on the program's elements, or where nothing has the focus,
// reaches Qt as it would on one of its windows, and what Qt does with it
// the browser does not do as well, unless the element shares its keys.
void SendKeyToQt(val event)
{
    const Keys keys = KeysOf(event.call<val>("composedPath")[0]);
    if (keys == Keys::Kept)
        return;
    for (const val &root : QtRoots()) {
        const val window = root.call<val>("querySelector", std::string(".qt-window"));
        if (window.isNull())
            continue;
        const val copy = val::global("KeyboardEvent").new_(event["type"], event);
        window.call<void>("dispatchEvent", copy);
        if (keys == Keys::SentToQt && copy["defaultPrevented"].as<bool>())
            event.call<void>("preventDefault");
        return;
    }
}

} // namespace

EMSCRIPTEN_BINDINGS(mirbel_focus)
{
    emscripten::function("mirbelFollowPage", &FollowPage);
    emscripten::function("mirbelSendKeyToQt", &SendKeyToQt);
}

void WebFocus::install()
{
    // In the page's landmark, with the rest of the program. It has the page's
    // focus only for a number field, for which it stands, and keeps its role:
    // a changed role is a new object to Chromium, and a screen reader's focus
    // leaves the one it had.
    if (val input = TypingInput(); !input.isNull()) {
        input.call<void>("setAttribute", std::string("role"), std::string("spinbutton"));
        input.call<void>("setAttribute", std::string("aria-label"), std::string("Psaní do pole"));
        PageMain().call<void>("appendChild", input);
    }
    QObject::connect(qApp, &QGuiApplication::focusObjectChanged, qApp, &KeepPageFocus);
    const val document = Document();
    document.call<void>("addEventListener", std::string("focusin"), val::module_property("mirbelFollowPage"));
    for (const char *type : {"keydown", "keyup"})
        document.call<void>("addEventListener", std::string(type), val::module_property("mirbelSendKeyToQt"));
}

void WebFocus::followQt()
{
    if (QObject *focused = QGuiApplication::focusObject())
        FollowQt(QAccessible::queryAccessibleInterface(focused));
}

void WebFocus::sendKeysToQt(val element, bool shared)
{
    element["dataset"].set("keysToQt", std::string(shared ? "shared" : "sent"));
}

void WebFocus::update(QAccessibleEvent &event)
{
    if (event.type() == QAccessible::Focus) {
        QAccessibleInterface *control = event.accessibleInterface();
        Focused = control ? QAccessible::uniqueId(control) : 0;
        FollowQt(control);
    } else if (event.type() == QAccessible::ObjectShow && Focused) {
        // Qt may tell the focus on a control before its element is made (a
        // menu's item before the menu is shown).
        FollowQt(QAccessible::accessibleInterface(Focused));
    } else if (event.type() == QAccessible::ValueChanged && TypedInto) {
        QAccessibleInterface *field = event.accessibleInterface();
        if (field && QAccessible::uniqueId(field) == TypedInto)
            ShowFieldValue(TypingInput(), *field);
    }
}
