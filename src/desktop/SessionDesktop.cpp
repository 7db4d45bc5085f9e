/*
 * Chooses the native desktop, or the plain one where there is none, and returns that same object
 * from every call.
 */
#include "SessionDesktop.h"

#include "NativeDesktop.h"
#include "PlainDesktop.h"

Desktop &SessionDesktop()
{
    static const std::unique_ptr<Desktop> desktop = [] {
        std::unique_ptr<Desktop> native = NativeDesktop();
        return native ? std::move(native) : std::unique_ptr<Desktop>(std::make_unique<PlainDesktop>());
    }();
    return *desktop;
}
