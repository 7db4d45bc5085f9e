#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// Checks the built program for the hardening its build asks for, so a change
// of flags cannot lose any of it unnoticed.
class TestHardening : public QObject
{
    Q_OBJECT

private slots:
    void hardened_data();
    void hardened();
    void fortifiedLibraryCalls();
};

void TestHardening::hardened_data()
{
    QTest::addColumn<QStringList>("readelf");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("position-independent executable") << QStringList{"-d"} << R"(FLAGS_1\)\s+Flags:.*\bPIE\b)";
    QTest::newRow("read-only relocations") << QStringList{"-l"} << R"(\bGNU_RELRO\b)";
    QTest::newRow("immediate binding") << QStringList{"-d"} << R"(\(FLAGS\)\s+BIND_NOW)";
    QTest::newRow("stack is not executable") << QStringList{"-lW"} << R"(GNU_STACK(\s+\S+){5}\s+RW\s)";
    QTest::newRow("stack protector in use") << QStringList{"--dyn-syms", "-W"} << R"(\b__stack_chk_fail\b)";
    QTest::newRow("strong stack protector") << QStringList{"-p", ".GCC.command.line"}
                                            << R"(-fstack-protector-strong)";
}

void TestHardening::hardened()
{
    QFETCH(QStringList, readelf);
    QFETCH(QString, pattern);
    QProcess process;
    process.start("readelf", readelf << MIRBEL_EXECUTABLE);
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(QRegularExpression(pattern).match(output).hasMatch(), qPrintable(output.left(2000)));
}

// A binary shows fortification only where it makes a fortifiable call, so the
// compile commands are checked instead: every source is built fortified.
void TestHardening::fortifiedLibraryCalls()
{
    QFile file(COMPILE_COMMANDS);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray commands = QJsonDocument::fromJson(file.readAll()).array();
    QVERIFY(!commands.isEmpty());
    for (const QJsonValue &command : commands) {
        const QString line = command.toObject().value("command").toString();
        QVERIFY2(line.contains("-D_FORTIFY_SOURCE=2"), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestHardening)
#include "tst_hardening.moc"
