#pragma once

class QWidget;

// What a screen reader in the page gets beyond what Qt's browser platform
// gives of itself: Qt's elements for the controls from the start, rather
// than behind a button to find first and mended where they are wrong
// (WebQtElements), the tables as grids (WebGrid), the texts that cannot be
// edited as read-only text boxes (WebTexts), the page's focus and Qt's as
// one (WebFocus), and every announcement (each total shown) in a polite
// live region of the page.
class WebScreenReader
{
public:
    // As each window is shown for the first time.
    static void windowShown(QWidget &window);
};
