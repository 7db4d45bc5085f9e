#include "WebQtElements.h"

#include "WebDom.h"

#include <QAccessible>
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QString>
#include <QWindow>
#include <private/qaccessiblebridgeutils_p.h>

#include <emscripten/val.h>

#include <string>

namespace {

using emscripten::val;

// Qt's element for a control, which it names by the control's id.
val QtElement(QAccessibleInterface &control)
{
    const std::string id = QAccessibleBridgeUtils::accessibleId(&control).toStdString();
    for (const val &root : QtRoots())
        if (val element = root.call<val>("getElementById", id); !element.isNull())
            return element;
    return val::null();
}

void ForEachElement(const char *selector, void (*mend)(val element))
{
    for (const val &root : QtRoots()) {
        const val found = root.call<val>("querySelectorAll", std::string(selector));
        for (int i = 0; i < found["length"].as<int>(); ++i)
            mend(found[i]);
    }
}

// Qt's platform gives a check box's element a "checked" attribute whatever
// the state, which every browser reads as checked.
void ShowCheckedState(QAccessibleInterface &box)
{
    val element = QtElement(box);
    if (element.isNull())
        return;
    const bool checked = box.state().checked;
    element.set("checked", checked);
    if (!checked)
        element.call<void>("removeAttribute", std::string("checked"));
}

// Qt's platform gives a number field's element the field's value; a screen
// reader hears its text, as on the desktop, where a text that is no number
// reads as it stands.
void ShowFieldText(QAccessibleInterface &field)
{
    val element = QtElement(field);
    if (!element.isNull())
        element.call<void>("setAttribute", std::string("aria-valuetext"), field.text(QAccessible::Value).toStdString());
}

// Qt's elements for fields and check boxes hold their control's name as
// their text, which no browser takes for an input's name.
void NameFields()
{
    ForEachElement("input:not([aria-label])", [](val input) {
        input.call<void>("setAttribute", std::string("aria-label"), input["textContent"].as<std::string>());
    });
}

// Qt hides a control's element from screen readers alone; hidden, it takes
// no focus either.
void HideHidden()
{
    ForEachElement(".qt-window-a11y-container [aria-hidden]", [](val element) {
        element.set("hidden", element.call<val>("getAttribute", std::string("aria-hidden")).as<std::string>() == "true");
    });
}

// Qt's platform gives a menu's element no children, as its items lie beside
// it, and each menu the role of a menu bar; each item names the menu's
// title as the element it owns.
void MendMenu(QAccessibleInterface &menu)
{
    val element = QtElement(menu);
    if (element.isNull())
        return;
    element.call<void>("setAttribute", std::string("role"),
                       std::string(menu.role() == QAccessible::MenuBar ? "menubar" : "menu"));
    std::string items;
    for (int i = 0; i < menu.childCount(); ++i) {
        QAccessibleInterface *item = menu.child(i);
        val itemElement = item ? QtElement(*item) : val::null();
        if (itemElement.isNull())
            continue;
        itemElement.call<void>("removeAttribute", std::string("aria-owns"));
        // Qt's platform shows and hides a menu's element, never its items'.
        if (menu.role() == QAccessible::PopupMenu)
            itemElement.call<void>("setAttribute", std::string("aria-hidden"),
                                   std::string(menu.state().invisible ? "true" : "false"));
        items += (items.empty() ? "" : " ") + QAccessibleBridgeUtils::accessibleId(item).toStdString();
    }
    element.call<void>("setAttribute", std::string("aria-owns"), items);
}

void MendMenus(QAccessibleInterface *node)
{
    if (!node)
        return;
    if (node->role() == QAccessible::MenuBar || node->role() == QAccessible::PopupMenu)
        MendMenu(*node);
    for (int i = 0; i < node->childCount(); ++i)
        MendMenus(node->child(i));
}

// Each element names the control it stands for, by which the page's focus
// and Qt's are kept as one.
void NameControls(QAccessibleInterface *node)
{
    if (!node)
        return;
    if (val element = QtElement(*node); !element.isNull())
        NameControl(element, *node);
    for (int i = 0; i < node->childCount(); ++i)
        NameControls(node->child(i));
}

} // namespace

void WebQtElements::nameMenuItems(QWidget &window)
{
    for (QMenu *menu : window.findChildren<QMenu *>())
        if (menu->menuAction()->objectName().isEmpty())
            menu->menuAction()->setObjectName(menu->objectName() + "Item");
}

void WebQtElements::mendAll()
{
    NameFields();
    HideHidden();
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        MendMenus(window->accessibleRoot());
        NameControls(window->accessibleRoot());
    }
}

void WebQtElements::update(QAccessibleEvent &event)
{
    QAccessibleInterface *target = event.accessibleInterface();
    if (!target)
        return;
    switch (event.type()) {
    case QAccessible::StateChanged:
        if (target->role() == QAccessible::CheckBox)
            ShowCheckedState(*target);
        break;
    case QAccessible::ValueChanged:
        if (target->role() == QAccessible::SpinBox)
            ShowFieldText(*target);
        break;
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
        MendMenus(target);
        NameControls(target);
        NameFields();
        HideHidden();
        break;
    default:
        break;
    }
}
