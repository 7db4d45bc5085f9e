#include "MirbelWindows.h"

#include <QAction>
#include <QTest>

#include <windows.h>

#include <memory>

// On Windows the help window is owned by the main window, so that Windows
// itself gives it no taskbar button and hides and shows it with its owner.
// Run on Qt's Windows platform, with real windows.
class TestOwnedWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void helpWindowIsOwnedByTheMainWindow();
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

void TestOwnedWindows::init()
{
    m_windows = std::make_unique<MirbelWindows>();
    m_windows->show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_windows->main()));
    helpCommand();
    QVERIFY(QTest::qWaitForWindowExposed(&m_windows->help()));
}

void TestOwnedWindows::cleanup()
{
    m_windows.reset();
}

void TestOwnedWindows::helpWindowIsOwnedByTheMainWindow()
{
    QCOMPARE(GetWindow(help(), GW_OWNER), main());
    QCOMPARE(GetWindow(main(), GW_OWNER), HWND(nullptr));
    // An owned window has a taskbar button only if it asks for one.
    QVERIFY(!(GetWindowLongPtrW(help(), GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW)));
    QVERIFY(!(GetWindowLongPtrW(help(), GWL_EXSTYLE) & WS_EX_TOPMOST));
}

void TestOwnedWindows::minimizingTheMainWindowTakesTheHelpWindowAlong()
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

void TestOwnedWindows::aHiddenHelpWindowStaysHiddenOnRestore()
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

QTEST_MAIN(TestOwnedWindows)
#include "tst_ownedwindows.moc"
