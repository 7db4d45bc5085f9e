#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// The server behind scripts/web --serve, as a user starts it: it takes a
// port number and nothing else, and says where it really listens.
class TestServe : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refusesAllButAPortNumber_data();
    void refusesAllButAPortNumber();
    void takenPortSaidInOneLine();
    void servesWhereItSays();

private:
    void start(const QStringList &arguments);

    QTemporaryDir m_site;
    QProcess m_server;
};

void TestServe::init()
{
    QFile index(m_site.filePath("index.html"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("<title>Mirbel</title>\n");
}

void TestServe::cleanup()
{
    m_server.kill();
    m_server.waitForFinished();
}

void TestServe::start(const QStringList &arguments)
{
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(SERVE_SITE, QStringList{m_site.path()} + arguments);
    QVERIFY(m_server.waitForStarted());
}

void TestServe::refusesAllButAPortNumber_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the server's folder option") << QStringList{"--directory=/"};
    QTest::newRow("the server's address option") << QStringList{"--bind=0.0.0.0"};
    QTest::newRow("above the highest port") << QStringList{"70000"};
    QTest::newRow("port 0, any free one") << QStringList{"0"};
    QTest::newRow("a number with letters after it") << QStringList{"8000x"};
    QTest::newRow("a negative number") << QStringList{"-1"};
    QTest::newRow("empty") << QStringList{""};
    QTest::newRow("a port and more") << QStringList{"8000", "--directory=/"};
}

void TestServe::refusesAllButAPortNumber()
{
    QFETCH(QStringList, arguments);
    start(arguments);
    QVERIFY(m_server.waitForFinished(10000));
    QCOMPARE(m_server.exitCode(), 2);
    QVERIFY2(m_server.readAllStandardError().startsWith("usage: "), "the usage is not shown");
    QCOMPARE(m_server.readAllStandardOutput(), QByteArray());
}

void TestServe::takenPortSaidInOneLine()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    start({QString::number(taken.serverPort())});
    QVERIFY(m_server.waitForFinished(10000));
    QCOMPARE(m_server.exitCode(), 1);
    const QByteArray said = m_server.readAllStandardError();
    QVERIFY2(said.count('\n') == 1 && said.contains("is taken"), said.constData());
}

void TestServe::servesWhereItSays()
{
    // A port that was free a moment ago.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    start({QString::number(port)});
    QVERIFY(m_server.waitForReadyRead(10000));
    const QString said = QString::fromUtf8(m_server.readLine());
    QVERIFY2(said.contains(QString("http://127.0.0.1:%1/").arg(port)), qPrintable(said));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(client.waitForConnected(5000));
    client.write("GET / HTTP/1.0\r\n\r\n");
    QByteArray answer;
    while (client.waitForReadyRead(5000))
        answer += client.readAll();
    QVERIFY2(answer.contains("<title>Mirbel</title>"), answer.constData());
}

QTEST_GUILESS_MAIN(TestServe)

#include "tst_serve.moc"
