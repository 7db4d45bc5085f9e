#include "XSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The Debian package as a distribution and a software centre check it: built
// by Debian's tools, clean under lintian, with valid desktop data, a licence
// and a manual page, a program that runs where it is installed, and the same
// bytes from a second build.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lintianFindsNothing();
    void dependsOnLibrariesAndFont();
    void holdsLicenceAndManual();
    void installedDataValidates_data();
    void installedDataValidates();
    void installedProgramJoinsItsEntry();
    void secondBuildIsIdentical();

private:
    struct Result {
        int exitCode = -1;
        QString output;
    };
    static Result run(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    QString buildPackage();

    QTemporaryDir m_out;
    QTemporaryDir m_root;
    QString m_package;
};

TestPackage::Result TestPackage::run(const QString &program, const QStringList &arguments,
                                     const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(900000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The suite runs the tests itself, so the package build skips them.
QString TestPackage::buildPackage()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DEB_BUILD_OPTIONS", "nocheck");
    const Result built = run(SOURCE_DIR "/scripts/package", {"--no-setup", m_out.path()}, environment);
    if (built.exitCode != 0) {
        qWarning().noquote() << built.output;
        return {};
    }
    const QStringList packages = QDir(m_out.path()).entryList({"mirbel_*.deb"}, QDir::Files);
    return packages.size() == 1 ? m_out.filePath(packages.front()) : QString();
}

void TestPackage::initTestCase()
{
    m_package = buildPackage();
    QVERIFY2(!m_package.isEmpty(), "the package did not build");
    QCOMPARE(QFileInfo(m_package).fileName(), QString("mirbel_1.0-1_amd64.deb"));
    const Result unpacked = run("dpkg-deb", {"--extract", m_package, m_root.path()});
    QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.output));
}

void TestPackage::lintianFindsNothing()
{
    const Result lintian = run("lintian", {"--pedantic", "--info", "--fail-on", "error,warning,info,pedantic",
                                           m_package});
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.output));
    // Tags stand at the start of a line as "E: mirbel: tag"; any other line is lintian's own notice.
    for (const QString &line : lintian.output.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(!line.contains(QRegularExpression("^[EWIPX]: ")), qPrintable(line));
}

void TestPackage::dependsOnLibrariesAndFont()
{
    const QString depends = run("dpkg-deb", {"--field", m_package, "Depends"}).output;
    for (const char *package : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                                "fonts-liberation2", "hicolor-icon-theme"})
        QVERIFY2(depends.contains(package), qPrintable(depends));
    QVERIFY2(!depends.contains("libqt6test6"), qPrintable(depends));
}

void TestPackage::holdsLicenceAndManual()
{
    QFile copyright(m_root.filePath("usr/share/doc/mirbel/copyright"));
    QVERIFY(copyright.open(QIODevice::ReadOnly));
    const QByteArray text = copyright.readAll();
    QVERIFY2(text.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
             "the copyright file is not machine-readable");
    QVERIFY(text.contains("License: Expat"));
    QVERIFY(text.contains("The Mirbel developers"));

    const Result manual = run("man", {"-l", m_root.filePath("usr/share/man/man6/mirbel.6.gz")});
    QCOMPARE(manual.exitCode, 0);
    QVERIFY2(manual.output.contains("EXIT STATUS"), qPrintable(manual.output));
}

void TestPackage::installedDataValidates_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry") << "desktop-file-validate"
                                   << QStringList{"usr/share/applications/" APP_ID ".desktop"};
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList{"validate", "--pedantic", "--no-net",
                                             "usr/share/metainfo/" APP_ID ".metainfo.xml"};
}

void TestPackage::installedDataValidates()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    arguments.last() = m_root.filePath(arguments.last());
    const Result validated = run(program, arguments);
    QVERIFY2(validated.exitCode == 0, qPrintable(validated.output));
    // The one pedantic remark allowed: the id's capital letter, kept from the first release.
    for (const QString &line : validated.output.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(!line.startsWith("W:") && !line.startsWith("E:")
                     && (!line.startsWith("P:") || line.contains("cid-contains-uppercase-letter")),
                 qPrintable(line));
}

// On X11 the installed program's window has the entry's class and the icon
// from the installed icon theme.
void TestPackage::installedProgramJoinsItsEntry()
{
    XSession session;
    QVERIFY2(session.start({1280, 1024}), "Xvfb with openbox did not start");
    QProcessEnvironment environment = session.environment();
    // The staged files, and the system's icon theme description.
    environment.insert("XDG_DATA_DIRS", m_root.filePath("usr/share") + ":/usr/share");
    QProcess mirbel;
    mirbel.setProcessEnvironment(environment);
    mirbel.start(m_root.filePath("usr/games/mirbel"), {});
    QVERIFY(mirbel.waitForStarted());
    const QString window = session.windowNamed("Mirbel");
    QVERIFY2(!window.isEmpty(), "the installed program showed no window");

    QFile entry(m_root.filePath("usr/share/applications/" APP_ID ".desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("\nStartupWMClass=" APP_ID "\n"));
    const QString windowClass = session.run("xprop", {"-id", window, "WM_CLASS"});
    QVERIFY2(windowClass.contains(", \"" APP_ID "\""), qPrintable(windowClass));
    const QString icon = session.run("xprop", {"-len", "1000000", "-id", window, "_NET_WM_ICON"});
    for (const char *size : {"16 x 16", "22 x 22", "24 x 24", "32 x 32", "48 x 48", "64 x 64", "128 x 128"})
        QVERIFY2(icon.contains(QString("Icon (%1)").arg(size)), size);

    mirbel.terminate();
    QVERIFY(mirbel.waitForFinished(5000));
}

void TestPackage::secondBuildIsIdentical()
{
    auto checksum = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    };
    const QByteArray first = checksum(m_package);
    QVERIFY(QFile::remove(m_package));
    const QString second = buildPackage();
    QVERIFY2(!second.isEmpty(), "the second build failed");
    QCOMPARE(checksum(second).toHex(), first.toHex());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
