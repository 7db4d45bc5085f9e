/*
 * Runs outside tools on the build and judges them by exit code and output. The data files are
 * validated in DATA_DIR, the program is installed into a temporary folder and started there, and a
 * Debian package is built into another one and read back. The staged installation and the package
 * are both held to the same list, InstalledFiles.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// What a desktop and a package manager need: a valid desktop entry and
// metainfo, an installation that runs from where it is installed, and a
// package whose dependencies come from the binary.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void validates_data();
    void validates();
    void installedProgramRuns();
    void packageDependsOnWhatItLinks();

private:
    static QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr,
                       const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    static const QStringList InstalledFiles;
};

// The package listing is compared with this list element by element, so the order counts as well
// as the names.
const QStringList TestInstall::InstalledFiles{
    "usr/bin/mirbel",
    "usr/share/applications/" APP_ID ".desktop",
    "usr/share/icons/hicolor/scalable/apps/" APP_ID ".svg",
    "usr/share/metainfo/" APP_ID ".metainfo.xml",
};

QString TestInstall::run(const QString &program, const QStringList &arguments, int *exitCode,
                         const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Errors are merged into the output, so a failed check can show them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    // A crashed program has no exit code of its own, so -1 stands for it. Callers that need only
    // the output leave the pointer null.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

void TestInstall::validates_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{DATA_DIR "/" APP_ID ".desktop"};
    // With --no-net the result does not depend on whether the links in the file can be reached.
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList{"validate", "--no-net", DATA_DIR "/" APP_ID ".metainfo.xml"};
}

void TestInstall::validates()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    int exitCode = 0;
    const QString output = run(program, arguments, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
}

void TestInstall::installedProgramRuns()
{
    QTemporaryDir staging;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR before the prefix, so /usr/bin/mirbel lands in usr/bin/mirbel below the
    // staging folder while the prefix stays /usr, as in a real installation.
    environment.insert("DESTDIR", staging.path());
    int exitCode = 0;
    const QString output = run(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", "/usr"}, &exitCode, environment);
    QVERIFY2(exitCode == 0, qPrintable(output));
    for (const QString &file : InstalledFiles)
        QVERIFY2(QFileInfo::exists(staging.filePath(file)), qPrintable(file));

    QProcess mirbel;
    // The offscreen platform lets the program start on a machine without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    mirbel.setProcessEnvironment(environment);
    mirbel.start(staging.filePath("usr/bin/mirbel"), {});
    QVERIFY(mirbel.waitForStarted());
    // Running into the timeout is the success here: waitForFinished returns false while the
    // program is still alive after 1.5 seconds.
    QVERIFY2(!mirbel.waitForFinished(1500), "the installed program ended by itself");
    mirbel.kill();
    mirbel.waitForFinished();
}

void TestInstall::packageDependsOnWhatItLinks()
{
    QTemporaryDir packageDir;
    int exitCode = 0;
    QString output = run(CPACK_COMMAND, {"-G", "DEB", "-B", packageDir.path(), "--config", BUILD_DIR "/CPackConfig.cmake"},
                         &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
    const QStringList packages = QDir(packageDir.path()).entryList({"mirbel_*.deb"}, QDir::Files);
    // Exactly one match is required before front() is used; with none there would be no element to
    // take.
    QCOMPARE(packages.size(), 1);
    const QString package = packageDir.filePath(packages.front());

    // No exit code is asked for: if the field cannot be read, the names looked for below are
    // missing and the test fails with the output.
    const QString depends = run("dpkg-deb", {"--field", package, "Depends"});
    for (const char *library : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"})
        QVERIFY2(depends.contains(library), qPrintable(depends));
    // The tests link the Qt test library, but the packaged program must not bring it in.
    QVERIFY2(!depends.contains("libqt6test6"), qPrintable(depends));

    const QString contents = run("dpkg-deb", {"--contents", package});
    QStringList files;
    // Each line begins with the permissions, so a leading 'd' marks a folder. The path is the last
    // field, and mid(2) drops its "./" to match the form of InstalledFiles.
    for (const QString &line : contents.split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith('d'))
            files << line.section(' ', -1).mid(2); // "./usr/bin/mirbel"
    QCOMPARE(files, InstalledFiles);
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
