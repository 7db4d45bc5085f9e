/*
 * Makes one test row of each file in CORPUS_DIR, named after the file, and requires
 * ParseIntegerHolds to be true for its bytes.
 */
#include "ParseIntegerOracle.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Replays the fuzzer's seed corpus and its findings, so every run checks them.
class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private slots:
    void corpusHolds_data();
    void corpusHolds();
};

void TestFuzzCorpus::corpusHolds_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(CORPUS_DIR);
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // A missing folder also gives an empty list, so a wrong path fails here instead of passing
    // with nothing replayed.
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << corpus.filePath(file);
}

void TestFuzzCorpus::corpusHolds()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The std::string keeps zero bytes inside the input and lives until the call returns, as the
    // view needs.
    QVERIFY(ParseIntegerHolds(bytes.toStdString()));
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
