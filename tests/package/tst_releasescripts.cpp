/*
 * Gives each test a fresh clone of the source tree in a temporary folder, runs the clone's own
 * scripts, and compares snapshots from before and after to see what they wrote. One test names
 * output folders that hold the clone and expects a refusal that changes nothing. The other makes a
 * release and compares the file list of the archive with the one git keeps.
 */
#include "RunTool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The release scripts in a user's clone: they write only what they make, in
// the folder they are given, and a source release holds the committed files
// and nothing else, however the clone is reached.
class TestReleaseScripts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void packageRefusesAFolderHoldingTheTree_data();
    void packageRefusesAFolderHoldingTheTree();
    void releaseHoldsTheCommittedFilesOnly();

private:
    // Every file and folder below the folder, with its size and content.
    static QStringList snapshot(const QString &folder);

    // A pointer, so that init can put a new folder in its place for each row; the old one is then
    // deleted with its clone and link.
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_clone;
};

QStringList TestReleaseScripts::snapshot(const QString &folder)
{
    QStringList entries;
    // Hidden takes in .git, and System takes in broken links. Links to folders are listed but not
    // entered, so the link to the clone does not list the clone twice.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString entry = path.mid(folder.size()) + ' ' + QString::number(it.fileInfo().size());
        QFile file(path);
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            entry += ' ' + QString::fromLatin1(file.readAll().toBase64().left(64));
        entries << entry;
    }
    // The iterator promises no order, so the entries are sorted to make two snapshots comparable.
    entries.sort();
    return entries;
}

// A clone with a file the user has not committed yet, at …/pkgtest/mirbel.
void TestReleaseScripts::init()
{
    // A skip in init also skips the test that was about to run.
    if (!QDir(SOURCE_DIR "/.git").exists())
        QSKIP("the source tree is not a git clone");
    m_work = std::make_unique<QTemporaryDir>();
    m_clone = m_work->filePath("pkgtest/mirbel");
    QVERIFY(QDir().mkpath(m_work->filePath("pkgtest")));
    const ToolResult cloned = RunTool("git", {"clone", "--quiet", SOURCE_DIR, m_clone});
    QVERIFY2(cloned.exitCode == 0, qPrintable(cloned.output));
    // This file must stay out of the release and must survive both scripts unchanged.
    QFile notes(m_clone + "/notes.txt");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not committed yet\n");
}

void TestReleaseScripts::packageRefusesAFolderHoldingTheTree_data()
{
    // PKGTEST and LINK stand for paths that are not known yet, since the rows are made before init
    // creates the folder. The test replaces them.
    QTest::addColumn<QString>("output");
    QTest::newRow("the folder holding the clone") << "PKGTEST";
    QTest::newRow("its parent, relative") << "..";
    QTest::newRow("the clone itself") << ".";
    QTest::newRow("the clone through a link") << "LINK";
}

void TestReleaseScripts::packageRefusesAFolderHoldingTheTree()
{
    QFETCH(QString, output);
    QVERIFY(QFile::link(m_clone, m_work->filePath("link")));
    output.replace("PKGTEST", m_work->filePath("pkgtest")).replace("LINK", m_work->filePath("link"));
    // Taken after the link is made, so that the link itself does not count as a change.
    const QStringList before = snapshot(m_work->path());
    for (const char *script : {"scripts/package", "scripts/dist"}) {
        const QStringList arguments = QString(script) == "scripts/package" ? QStringList{"--no-setup", output}
                                                                           : QStringList{output};
        // The clone is the working directory, so ".." means pkgtest and "." the clone itself.
        const ToolResult refused = RunTool(m_clone + '/' + script, arguments, m_clone);
        QCOMPARE(refused.exitCode, 2);
        // The refusal must be a single line: after trimming, no line break may be left.
        QVERIFY2(refused.output.trimmed().count('\n') == 0 && refused.output.contains("holds it"),
                 qPrintable(refused.output));
    }
    QCOMPARE(snapshot(m_work->path()), before);
}

// Reached through a link, as a clone in a linked home folder is.
void TestReleaseScripts::releaseHoldsTheCommittedFilesOnly()
{
    QVERIFY(QFile::link(m_clone, m_work->filePath("link")));
    const QString out = m_work->filePath("out");
    const QStringList before = snapshot(m_clone);
    // No working directory is given, so the script has to find its tree from the linked path it
    // was started by.
    const ToolResult made = RunTool(m_work->filePath("link/scripts/dist"), {out});
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));
    QCOMPARE(snapshot(m_clone), before);
    // Hidden entries are listed too, so a leftover dot file beside the archive would fail the
    // test.
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"mirbel-1.0.tar.xz"});

    QStringList packed = RunTool("tar", {"--list", "--file", out + "/mirbel-1.0.tar.xz"}).output.split('\n');
    // tar lists folders with a trailing slash, while git ls-files names files only, so the folders
    // are dropped. So is the empty string after the last line break.
    packed.removeIf([](const QString &entry) { return entry.isEmpty() || entry.endsWith('/'); });
    QStringList tracked = RunTool("git", {"ls-files"}, m_clone).output.split('\n', Qt::SkipEmptyParts);
    // The archive holds everything below one top folder, so "scripts/dist" is compared as
    // "mirbel-1.0/scripts/dist".
    for (QString &file : tracked)
        file.prepend("mirbel-1.0/");
    // Only the names matter, not the order in which tar and git give them.
    packed.sort();
    tracked.sort();
    QCOMPARE(packed, tracked);
}

QTEST_GUILESS_MAIN(TestReleaseScripts)
#include "tst_releasescripts.moc"
