/*
 * Installs the Qt translation once, before the first test, then builds the standard context menu
 * of each listed control and checks the joined action texts. The Czech entries must be there and
 * the English ones absent.
 */
#include "app/MirbelWindows.h"
#include "app/QtTranslation.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

// Run in a Czech session: Qt's own texts, as the context menus of the number
// fields and of the help text show them, are Czech.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contextMenusAreCzech_data();
    void contextMenusAreCzech();
};

void TestTranslation::initTestCase()
{
    // QTEST_MAIN has made the application object by now, so instance() is not null.
    InstallQtTranslation(*QCoreApplication::instance());
}

void TestTranslation::contextMenusAreCzech_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("modifier") << "Modif";
    QTest::newRow("custom die size") << "SpinEdit1";
    QTest::newRow("help text") << "Memo1";
}

void TestTranslation::contextMenusAreCzech()
{
    QFETCH(QString, control);
    MirbelWindows windows;
    // The caller owns a standard context menu; declared after the windows, it is destroyed before
    // them.
    std::unique_ptr<QMenu> menu;
    // A name that is no text box of the help window is sought in the main window, where the line
    // edit inside the control gives the menu.
    if (auto *help = windows.help().findChild<QPlainTextEdit *>(control))
        menu.reset(help->createStandardContextMenu());
    else
        menu.reset(windows.main().findChild<QWidget *>(control)->findChild<QLineEdit *>()->createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    const QString all = texts.join(", ");
    // The ampersand marks the mnemonic and is part of the action's text.
    QVERIFY2(all.contains("&Kopírovat") && all.contains("Vybrat vše"), qPrintable(all));
    QVERIFY2(!all.contains("Copy") && !all.contains("Select All"), qPrintable(all));
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
