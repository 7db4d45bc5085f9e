#include "app/MirbelWindows.h"

#include <QAction>
#include <QTest>

#include <windows.h>

#include <memory>

// The two windows as Windows has them: their borders, the help window owned
// by a hidden window of the program (no taskbar button, no stacking tie to
// the main window), and minimizing as a whole. Run on Qt's Windows platform,
// with real windows. Which window lies in front is the X window manager's
// under Wine, so tests/wine tests that through it.
class TestNativeWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bordersAsEachWindowAsks();
    void helpWindowIsOwnedByAHiddenWindow();
    void minimizingTheMainWindowTakesTheHelpWindowAlong();
    void aHiddenHelpWindowStaysHiddenOnRestore();

private:
    void helpCommand() { m_windows->main().findChild<QAction *>("Npovda2")->trigger(); }
    HWND main() const { return reinterpret_cast<HWND>(m_windows->main().winId()); }
    HWND help() const { return reinterpret_cast<HWND>(m_windows->help().winId()); }
    // As the title bar's buttons do.
    void systemCommand(WPARAM command) const { SendMessageW(main(), WM_SYSCOMMAND, command, 0); }

    std::unique_ptr<MirbelWindows> m_windows;
};

void TestNativeWindows::init()
{
    m_windows = std::make_unique<MirbelWindows>();
    m_windows->show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_windows->main()));
    helpCommand();
    QVERIFY(QTest::qWaitForWindowExposed(&m_windows->help()));
}

void TestNativeWindows::cleanup()
{
    m_windows.reset();
}

// The main window's border is thin and offers no resizing; the help window's
// is a sizing one. Both have the system menu and a minimize button.
void TestNativeWindows::bordersAsEachWindowAsks()
{
    const LONG_PTR mainStyle = GetWindowLongPtrW(main(), GWL_STYLE);
    QVERIFY(mainStyle & WS_CAPTION);
    QVERIFY(mainStyle & WS_SYSMENU);
    QVERIFY(mainStyle & WS_MINIMIZEBOX);
    QVERIFY(!(mainStyle & WS_THICKFRAME));
    QVERIFY(!(mainStyle & WS_MAXIMIZEBOX));

    const LONG_PTR helpStyle = GetWindowLongPtrW(help(), GWL_STYLE);
    QVERIFY(helpStyle & WS_CAPTION);
    QVERIFY(helpStyle & WS_THICKFRAME);
    QVERIFY(helpStyle & WS_MINIMIZEBOX);
    QVERIFY(helpStyle & WS_MAXIMIZEBOX);
}

void TestNativeWindows::helpWindowIsOwnedByAHiddenWindow()
{
    const HWND owner = GetWindow(help(), GW_OWNER);
    QVERIFY(owner);
    QVERIFY(owner != main());
    QVERIFY(!IsWindowVisible(owner));
    QCOMPARE(GetWindow(main(), GW_OWNER), HWND(nullptr));
    // An owned window has a taskbar button only if it asks for one.
    for (const HWND window : {help(), main()})
        QVERIFY(!(GetWindowLongPtrW(window, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)));
}

void TestNativeWindows::minimizingTheMainWindowTakesTheHelpWindowAlong()
{
    systemCommand(SC_MINIMIZE);
    QTRY_VERIFY(IsIconic(main()));
    QTRY_VERIFY(!IsWindowVisible(help()));
    // Hidden with the program, not by the command: still shown and checked.
    QVERIFY(m_windows->help().isVisible());
    QVERIFY(m_windows->main().findChild<QAction *>("Npovda2")->isChecked());

    systemCommand(SC_RESTORE);
    QTRY_VERIFY(!IsIconic(main()));
    QTRY_VERIFY(IsWindowVisible(help()));
    QVERIFY(!IsIconic(help()));
}

void TestNativeWindows::aHiddenHelpWindowStaysHiddenOnRestore()
{
    helpCommand();
    QTRY_VERIFY(!IsWindowVisible(help()));
    systemCommand(SC_MINIMIZE);
    QTRY_VERIFY(IsIconic(main()));
    systemCommand(SC_RESTORE);
    QTRY_VERIFY(!IsIconic(main()));
    QTest::qWait(200);
    QVERIFY(!IsWindowVisible(help()));
    QVERIFY(!m_windows->help().isVisible());
}

QTEST_MAIN(TestNativeWindows)
#include "tst_nativewindows.moc"
