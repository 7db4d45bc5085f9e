// What a screen reader reads of Mirbel's main window through UI Automation,
// printed for the tests that run the installed program (tests/wine):
//   uia_tree tree            every element on a line, indented by its depth:
//                            control type, name, automation id, class and
//                            rectangle (left top width height), tab-separated
//   uia_tree status          the name of the first status bar, found in the
//                            same walk (Wine leaves FindFirst unimplemented)
//   uia_tree focus SECONDS   "ready" once listening, then every focus change
//                            for that long: control type and name
// Properties are read through GetCurrentPropertyValueEx, which Wine answers
// for every property; it leaves the typed getters unimplemented. Linked
// statically: it runs beside any program, needing none of its DLLs.
#include <uiautomation.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace {

// Owns one reference to a COM object.
template <typename T>
class Com
{
public:
    Com() = default;
    // Copying is disabled because two owners of one reference would release it twice.
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com()
    {
        if (m_object)
            m_object->Release();
    }
    // Hands out the address for a COM out parameter. Use it only while the pointer is null,
    // because an object already held would be overwritten without being released.
    T **put() { return &m_object; }
    // Exchanges ownership without touching either reference count.
    void swap(Com &other) noexcept { std::swap(m_object, other.m_object); }
    T *operator->() const { return m_object; }
    T *get() const { return m_object; }
    explicit operator bool() const { return m_object; }

private:
    T *m_object = nullptr;
};

// Holds a VARIANT that a property call fills in. Clearing it frees the string or array inside, so
// anything taken from it must be copied before it goes out of scope, and a bitwise copy would free
// the contents twice.
class Variant
{
public:
    Variant() { VariantInit(&value); }
    ~Variant() { VariantClear(&value); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    VARIANT value;
};

std::string Utf8(const wchar_t *text)
{
    // A length of -1 makes the call count the terminating null too: "Edit" gives 5, and the string
    // is made 4 long. A failed conversion gives 0 and so an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    // The second call writes size bytes; the last is the null that lands on the string's own
    // terminator.
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    // One element, one line.
    for (char &c : result)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return result;
}

std::string TextOf(IUIAutomationElement *element, PROPERTYID property)
{
    Variant value;
    // TRUE asks for no default value, so an unsupported property comes back as something other
    // than a string and yields empty text, just like a failed call.
    if (FAILED(element->GetCurrentPropertyValueEx(property, TRUE, &value.value)) || value.value.vt != VT_BSTR)
        return {};
    return Utf8(value.value.bstrVal);
}

std::string ControlTypeOf(IUIAutomationElement *element)
{
    Variant value;
    if (FAILED(element->GetCurrentPropertyValueEx(UIA_ControlTypePropertyId, TRUE, &value.value)) || value.value.vt != VT_I4)
        return "?";
    // The names are part of the output, and status mode compares against "StatusBar", so renaming
    // an entry affects more than the printing.
    static const struct { int id; const char *name; } names[] = {
        {UIA_ButtonControlTypeId, "Button"},       {UIA_CheckBoxControlTypeId, "CheckBox"},
        {UIA_CustomControlTypeId, "Custom"},       {UIA_DataItemControlTypeId, "DataItem"},
        {UIA_EditControlTypeId, "Edit"},           {UIA_GroupControlTypeId, "Group"},
        {UIA_HeaderControlTypeId, "Header"},       {UIA_HeaderItemControlTypeId, "HeaderItem"},
        {UIA_MenuBarControlTypeId, "MenuBar"},     {UIA_MenuControlTypeId, "Menu"},
        {UIA_MenuItemControlTypeId, "MenuItem"},   {UIA_PaneControlTypeId, "Pane"},
        {UIA_SpinnerControlTypeId, "Spinner"},     {UIA_StatusBarControlTypeId, "StatusBar"},
        {UIA_TableControlTypeId, "Table"},         {UIA_TextControlTypeId, "Text"},
        {UIA_TitleBarControlTypeId, "TitleBar"},   {UIA_WindowControlTypeId, "Window"},
    };
    for (const auto &[id, name] : names)
        if (id == value.value.lVal)
            return name;
    // A type outside the table is printed as its number, which keeps it apart from the "?" of a
    // failed read.
    return std::to_string(value.value.lVal);
}

std::string RectangleOf(IUIAutomationElement *element)
{
    Variant value;
    // The rectangle arrives as an array of doubles: left, top, width and height.
    if (FAILED(element->GetCurrentPropertyValueEx(UIA_BoundingRectanglePropertyId, TRUE, &value.value))
        || value.value.vt != (VT_R8 | VT_ARRAY))
        return {};
    double *corners = nullptr;
    if (FAILED(SafeArrayAccessData(value.value.parray, reinterpret_cast<void **>(&corners))))
        return {};
    std::string result;
    // With any other number of elements the text stays empty, but control still reaches the unlock
    // below.
    if (value.value.parray->rgsabound[0].cElements == 4)
        for (int i = 0; i < 4; ++i)
            result += (i ? " " : "") + std::to_string(int(corners[i]));
    // Must come before the Variant is destroyed, since a locked array cannot be freed.
    SafeArrayUnaccessData(value.value.parray);
    return result;
}

// Visits the element and those under it, depth first, until visit says stop.
bool Walk(IUIAutomationTreeWalker *walker, IUIAutomationElement *element, int depth,
          const std::function<bool(IUIAutomationElement *, int)> &visit)
{
    // A true result passes up through every level of the recursion, so nothing further is visited
    // once a visitor has found what it wants.
    if (visit(element, depth))
        return true;
    Com<IUIAutomationElement> child;
    // The end of the children is read from the pointer: without a child it stays null and the loop
    // does not run.
    walker->GetFirstChildElement(element, child.put());
    while (child) {
        if (Walk(walker, child.get(), depth + 1, visit))
            return true;
        // A new holder on each pass, so put() always starts from null. After the swap it owns the
        // old child and releases it at the end of the pass, when the sibling has already been
        // fetched from it.
        Com<IUIAutomationElement> next;
        walker->GetNextSiblingElement(child.get(), next.put());
        child.swap(next);
    }
    return false;
}

// UI Automation calls this object on threads of its own while main sleeps, so the handler must not
// rely on running in the main thread.
class FocusPrinter : public IUIAutomationFocusChangedEventHandler
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (id == IID_IUnknown || id == IID_IUIAutomationFocusChangedEventHandler) {
            *object = this;
            // COM counts a reference for each interface pointer handed out, and the caller
            // releases it.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Interlocked because calls may come from several threads at once.
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_references); }
    // Does not delete at zero, because the object is not on the heap.
    ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&m_references); }
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement *sender) override
    {
        std::printf("focus\t%s\t%s\n", ControlTypeOf(sender).c_str(), TextOf(sender, UIA_NamePropertyId).c_str());
        // Output to a pipe is buffered, so without the flush a waiting test would not see the line
        // until much later.
        std::fflush(stdout);
        return S_OK;
    }

private:
    LONG m_references = 1; // lives on the stack of main
};

// Waits for a program that may still be starting: 200 tries 100 ms apart, about 20 seconds, then
// null. The whole title has to match, and the window class is not looked at.
HWND MainWindow()
{
    for (int tries = 0; tries < 200; ++tries) {
        if (HWND window = FindWindowW(nullptr, L"Mirbel"))
            return window;
        Sleep(100);
    }
    return nullptr;
}

// Writes to stderr, which keeps stdout free for the output that tests read, and returns the exit
// code so that main can return it directly. Wrong usage exits with 2 instead.
int Fail(const char *what, HRESULT result)
{
    std::fprintf(stderr, "uia_tree: %s failed (0x%08lx)\n", what, static_cast<unsigned long>(result));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "tree" && mode != "status" && !(mode == "focus" && argc > 2)) {
        std::fprintf(stderr, "usage: uia_tree tree | status | focus SECONDS\n");
        return 2;
    }
    // In the multithreaded apartment focus events arrive without a message loop in this thread, so
    // main can simply sleep while listening.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Com<IUIAutomation> automation;
    if (const HRESULT result = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                                                reinterpret_cast<void **>(automation.put()));
        FAILED(result))
        return Fail("CoCreateInstance(CUIAutomation)", result);
    const HWND window = MainWindow();
    if (!window)
        return Fail("finding the window \"Mirbel\"", E_FAIL);
    Com<IUIAutomationElement> root;
    if (const HRESULT result = automation->ElementFromHandle(window, root.put()); FAILED(result))
        return Fail("ElementFromHandle", result);

    if (mode == "tree" || mode == "status") {
        // Wine's raw view walker is a stub; one over a condition that holds
        // for every element walks the same tree.
        Com<IUIAutomationCondition> everything;
        automation->CreateTrueCondition(everything.put());
        Com<IUIAutomationTreeWalker> walker;
        if (const HRESULT result = automation->CreateTreeWalker(everything.get(), walker.put()); FAILED(result))
            return Fail("CreateTreeWalker", result);
        if (mode == "tree") {
            // Returning false each time makes the walk cover the whole tree. The depth becomes
            // that many leading spaces, none for the window itself.
            Walk(walker.get(), root.get(), 0, [](IUIAutomationElement *element, int depth) {
                std::printf("%s%s\t%s\t%s\t%s\t%s\n", std::string(depth, ' ').c_str(), ControlTypeOf(element).c_str(),
                            TextOf(element, UIA_NamePropertyId).c_str(), TextOf(element, UIA_AutomationIdPropertyId).c_str(),
                            TextOf(element, UIA_ClassNamePropertyId).c_str(), RectangleOf(element).c_str());
                std::fflush(stdout);
                return false;
            });
        } else if (!Walk(walker.get(), root.get(), 0, [](IUIAutomationElement *element, int) {
                       if (ControlTypeOf(element) != "StatusBar")
                           return false;
                       std::printf("%s\n", TextOf(element, UIA_NamePropertyId).c_str());
                       // Ends the walk at the first status bar; if none turns up, Walk returns
                       // false and the mode fails.
                       return true;
                   })) {
            return Fail("finding a status bar", E_FAIL);
        }
    } else {
        FocusPrinter printer;
        if (const HRESULT result = automation->AddFocusChangedEventHandler(nullptr, &printer); FAILED(result))
            return Fail("AddFocusChangedEventHandler", result);
        // Printed only after the handler is registered, so a test that waits for this line can
        // move the focus without losing the first change.
        std::printf("ready\n");
        std::fflush(stdout);
        // The argument is in seconds, so 5 gives 5000 ms; text that is not a number gives 0 and
        // ends the listening at once.
        Sleep(DWORD(std::atoi(argv[2])) * 1000);
        // The printer lives in this block, so it has to be unregistered before the block ends and
        // the object is gone.
        automation->RemoveFocusChangedEventHandler(&printer);
    }
    return 0;
}
