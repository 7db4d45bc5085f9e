#include "WebDom.h"

#include <string>

using emscripten::val;

val Document()
{
    return val::global("document");
}

val PageMain()
{
    const val main = Document().call<val>("querySelector", std::string("main"));
    return main.isNull() ? Document()["body"] : main;
}

val QtScreenElement()
{
    return val::module_property("qtContainerElements")[0];
}

QList<val> QtRoots()
{
    QList<val> roots;
    const val containers = val::module_property("qtContainerElements");
    for (int i = 0; i < containers["length"].as<int>(); ++i) {
        const val children = containers[i]["children"];
        for (int c = 0; c < children["length"].as<int>(); ++c)
            if (const val root = children[c]["shadowRoot"]; !root.isNull() && !root.isUndefined())
                roots.append(root);
    }
    return roots;
}
