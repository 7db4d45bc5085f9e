#include "RunTool.h"
#include "XSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

// The Debian package as a distribution and a software centre check it: built
// by Debian's tools from the release tarball, as a distribution builds it,
// clean under lintian, with valid desktop data, a licence and a manual page,
// a program that runs where it is installed, the same bytes from a second
// copy of the tarball elsewhere, and the package's own tests passing against
// it once installed in a root of its own.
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
    void secondCopyBuildsTheSameBytes();
    void installedPackagePassesItsOwnTests_data();
    void installedPackagePassesItsOwnTests();

private:
    static QString checksum(const QString &path);

    QTemporaryDir m_work;
    QTemporaryDir m_root;
    QString m_firstCopy;
    QString m_package;
    QString m_secondPackage;
};

QString TestPackage::checksum(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())
               : QString();
}

// The release tarball of the last commit, unpacked twice at paths of
// different lengths, and built in both at once, each with its headless suite.
void TestPackage::initTestCase()
{
    const ToolResult tarball = RunTool(SOURCE_DIR "/scripts/dist", {m_work.path()});
    QVERIFY2(tarball.exitCode == 0, qPrintable(tarball.output));
    const QString release = tarball.output.trimmed().section('\n', -1);
    QCOMPARE(QFileInfo(release).fileName(), QString("mirbel-1.0.tar.xz"));

    QStringList copies;
    for (const QString &place : {QString("a"), QString("second/copy")}) {
        const QString into = m_work.filePath(place);
        QVERIFY(QDir().mkpath(into));
        const ToolResult unpacked = RunTool("tar", {"--extract", "--file", release, "--directory", into});
        QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.output));
        copies << into + "/mirbel-1.0";
    }
    m_firstCopy = copies.front();

    std::vector<std::unique_ptr<QProcess>> builds;
    for (const QString &copy : copies) {
        auto build = std::make_unique<QProcess>();
        build->setProcessChannelMode(QProcess::MergedChannels);
        build->start(copy + "/scripts/package", {"--no-setup"});
        builds.push_back(std::move(build));
    }
    QStringList packages;
    for (std::size_t i = 0; i < builds.size(); ++i) {
        builds[i]->waitForFinished(1100000);
        const QString output = QString::fromUtf8(builds[i]->readAll());
        QVERIFY2(builds[i]->exitStatus() == QProcess::NormalExit && builds[i]->exitCode() == 0, qPrintable(output));
        const QStringList built = QDir(copies[i] + "/build/package").entryList({"mirbel_*.deb"}, QDir::Files);
        QCOMPARE(built, QStringList{"mirbel_1.0-1_amd64.deb"});
        packages << copies[i] + "/build/package/" + built.front();
    }
    m_package = packages[0];
    m_secondPackage = packages[1];
    const ToolResult unpacked = RunTool("dpkg-deb", {"--extract", m_package, m_root.path()});
    QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.output));
}

void TestPackage::lintianFindsNothing()
{
    const ToolResult lintian = RunTool("lintian", {"--pedantic", "--info", "--fail-on", "error,warning,info,pedantic",
                                           m_package});
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.output));
    // Tags stand at the start of a line as "E: mirbel: tag"; any other line is lintian's own notice.
    for (const QString &line : lintian.output.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(!line.contains(QRegularExpression("^[EWIPX]: ")), qPrintable(line));
}

void TestPackage::dependsOnLibrariesAndFont()
{
    const QString depends = RunTool("dpkg-deb", {"--field", m_package, "Depends"}).output;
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

    const ToolResult manual = RunTool("man", {"-l", m_root.filePath("usr/share/man/man6/mirbel.6.gz")});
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
    const ToolResult validated = RunTool(program, arguments);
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
    // Given once the first frame is out.
    QString icon;
    QVERIFY(XSession::eventually([&] {
        icon = session.run("xprop", {"-len", "1000000", "-id", window, "_NET_WM_ICON"});
        return icon.contains("Icon (");
    }));
    for (const char *size : {"16 x 16", "22 x 22", "24 x 24", "32 x 32", "48 x 48", "64 x 64", "128 x 128"})
        QVERIFY2(icon.contains(QString("Icon (%1)").arg(size)), size);

    mirbel.terminate();
    QVERIFY(mirbel.waitForFinished(5000));
}

void TestPackage::secondCopyBuildsTheSameBytes()
{
    QCOMPARE(checksum(m_secondPackage), checksum(m_package));
}

// The releases a package built here serves: this machine's and every later
// stable one, whose renamed libraries still provide what it depends on.
// Testing and unstable have no version: a package built there serves them alone.
void TestPackage::installedPackagePassesItsOwnTests_data()
{
    QTest::addColumn<QString>("release");
    const QSettings osRelease("/etc/os-release", QSettings::IniFormat);
    const int built = osRelease.value("VERSION_ID").toInt();
    QTest::newRow(qPrintable(osRelease.value("VERSION_CODENAME").toString())) << QString();
    for (const auto &[release, version] : {std::pair{"bookworm", 12}, std::pair{"trixie", 13}})
        if (built > 0 && version > built)
            QTest::newRow(release) << QString(release);
}

// Debian's autopkgtest runner, in a throwaway root of each release (its
// unshare runner): it installs the package and what its tests depend on
// there, and runs them. This machine is left as it was.
void TestPackage::installedPackagePassesItsOwnTests()
{
    QFETCH(QString, release);
    const QStringList listInstalled{"--show", "--showformat=${Package} ${Version} ${Status}\n"};
    const QString installedBefore = RunTool("dpkg-query", listInstalled).output;
    QStringList rootArguments = TrustAsThisSystem();
    if (!release.isEmpty())
        rootArguments << release;
    const ToolResult root = RunTool(SOURCE_DIR "/scripts/debian-root", rootArguments);
    QVERIFY2(root.exitCode == 0, qPrintable(root.output));
    const ToolResult tested = RunTool("autopkgtest", {"--apt-upgrade", m_package, m_firstCopy, "--", "unshare", "--tarball",
                                              root.output.trimmed().section('\n', -1)});
    QCOMPARE(RunTool("dpkg-query", listInstalled).output, installedBefore);
    // The end of the log, where the cause of a failure is.
    QVERIFY2(tested.exitCode == 0, qPrintable(tested.output.right(6000)));
    for (const char *test : {"rolls-on-a-click", "installed-data"})
        QVERIFY2(tested.output.contains(QRegularExpression(QString("\\n%1 +PASS").arg(test))),
                 qPrintable(tested.output.right(6000)));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
