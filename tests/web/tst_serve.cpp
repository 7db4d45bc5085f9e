/*
 * Runs the serving program as a child process and judges it from outside, by its exit code, its
 * two output channels and its HTTP answers. Qt Test calls init() and cleanup() around each test
 * function and each data row, so a row gets its own process, while one temporary folder stays for
 * the whole run. Tests of refused arguments call start() and wait for the process to end. Tests of
 * answers go through startOnAFreePort(), which returns once the server has printed something, and
 * only then send requests.
 */
#include "HttpGet.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// The server behind scripts/web --serve, as a user starts it: it takes a
// port number and nothing else, says where it really listens, and sends
// each file compressed where the site has it so and the browser takes it.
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
    void sendsTheCopyTheBrowserTakes_data();
    void sendsTheCopyTheBrowserTakes();
    void unchangedFileIsNotSentAgain();

private:
    void start(const QStringList &arguments);
    quint16 startOnAFreePort();
    void write(const QString &name, const QByteArray &bytes);

    // Made once with the test object, so files that one test writes are still there for the next.
    QTemporaryDir m_site;
    QProcess m_server;
};

void TestServe::init()
{
    QFile index(m_site.filePath("index.html"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // Written anew before each test, since unchangedFileIsNotSentAgain() leaves other text in it.
    // The file is closed, and so flushed, when the function returns.
    index.write("<title>Mirbel</title>\n");
}

void TestServe::cleanup()
{
    m_server.kill();
    // kill() only asks for the end; m_server can be started again once the process is gone.
    m_server.waitForFinished();
}

void TestServe::start(const QStringList &arguments)
{
    // The tests tell the address line on standard output from complaints on standard error, so the
    // two must not be merged.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(SERVE_SITE, QStringList{m_site.path()} + arguments);
    QVERIFY(m_server.waitForStarted());
}

void TestServe::refusesAllButAPortNumber_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the server's folder option") << QStringList{"--directory=/"};
    QTest::newRow("the server's address option") << QStringList{"--bind=0.0.0.0"};
    // Ports are 16-bit numbers, so 65535 is the highest.
    QTest::newRow("above the highest port") << QStringList{"70000"};
    QTest::newRow("port 0, any free one") << QStringList{"0"};
    QTest::newRow("a number with letters after it") << QStringList{"8000x"};
    QTest::newRow("a negative number") << QStringList{"-1"};
    QTest::newRow("empty") << QStringList{""};
    // A valid port in front must not let a further argument through.
    QTest::newRow("a port and more") << QStringList{"8000", "--directory=/"};
}

void TestServe::refusesAllButAPortNumber()
{
    QFETCH(QStringList, arguments);
    start(arguments);
    // A server that accepted the argument would keep running, and this wait would run out after 10
    // seconds.
    QVERIFY(m_server.waitForFinished(10000));
    QCOMPARE(m_server.exitCode(), 2);
    QVERIFY2(m_server.readAllStandardError().startsWith("usage: "), "the usage is not shown");
    QCOMPARE(m_server.readAllStandardOutput(), QByteArray());
}

void TestServe::takenPortSaidInOneLine()
{
    // Holds its port until the function ends, so the server finds it in use throughout.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    start({QString::number(taken.serverPort())});
    QVERIFY(m_server.waitForFinished(10000));
    // Differs from the 2 for wrong arguments: here the argument is good and only the port is not
    // to be had.
    QCOMPARE(m_server.exitCode(), 1);
    // Reading empties the channel, so the bytes are kept for both the check and the failure
    // message.
    const QByteArray said = m_server.readAllStandardError();
    QVERIFY2(said.count('\n') == 1 && said.contains("is taken"), said.constData());
}

quint16 TestServe::startOnAFreePort()
{
    // A port that was free a moment ago.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = probe.serverPort();
    // The port must be let go before the server starts, or it would report it as taken.
    probe.close();
    start({QString::number(port)});
    // Waits on standard output, the default read channel, so text on standard error does not count
    // as a start. 0 stands for failure, and callers check for it before any request.
    return m_server.waitForReadyRead(10000) ? port : 0;
}

void TestServe::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_site.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestServe::servesWhereItSays()
{
    const quint16 port = startOnAFreePort();
    QVERIFY(port);
    const QString said = QString::fromUtf8(m_server.readLine());
    QVERIFY2(said.contains(QString("http://127.0.0.1:%1/").arg(port)), qPrintable(said));
    const HttpAnswer answer = HttpGet(port, "/");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, QByteArray("<title>Mirbel</title>\n"));
}

void TestServe::sendsTheCopyTheBrowserTakes_data()
{
    QTest::addColumn<QByteArray>("acceptEncoding");
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("brotli first") << QByteArray("gzip, deflate, br, zstd") << QByteArray("br");
    QTest::newRow("brotli in capitals") << QByteArray("BR") << QByteArray("br");
    QTest::newRow("gzip only") << QByteArray("gzip, deflate") << QByteArray("gzip");
    // A weight of 0 means not acceptable, so br is ruled out although it is named, and gzip at 0.5
    // is what remains.
    QTest::newRow("brotli refused by its weight") << QByteArray("br;q=0, gzip;q=0.5") << QByteArray("gzip");
    QTest::newRow("none taken") << QByteArray("identity") << QByteArray();
    QTest::newRow("nothing said") << QByteArray() << QByteArray();
}

void TestServe::sendsTheCopyTheBrowserTakes()
{
    QFETCH(QByteArray, acceptEncoding);
    QFETCH(QByteArray, encoding);
    // Plain texts under the compressed names: the server is to pass the stored bytes on, and the
    // body alone then tells which file was chosen.
    const QMap<QByteArray, QByteArray> copies{
        {"", "the program"}, {"br", "the program in brotli"}, {"gzip", "the program in gzip"}};
    write("mirbel.wasm", copies[""]);
    write("mirbel.wasm.br", copies["br"]);
    write("mirbel.wasm.gz", copies["gzip"]);
    const quint16 port = startOnAFreePort();
    QVERIFY(port);
    // A null value sends no Accept-Encoding line at all, which differs from a line that names only
    // identity.
    const HttpAnswer answer
        = HttpGet(port, "/mirbel.wasm", acceptEncoding.isNull() ? QByteArray() : "Accept-Encoding: " + acceptEncoding + "\r\n");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, copies[encoding]);
    QCOMPARE(answer.headers.value("content-encoding"), encoding);
    QCOMPARE(answer.headers.value("content-type"), QByteArray("application/wasm"));
    // The length is that of the copy sent: 21 for "the program in brotli", not the 11 of "the
    // program".
    QCOMPARE(answer.headers.value("content-length"), QByteArray::number(answer.body.size()));
    // Expected for the uncompressed answer too, since a cache must know that another browser may
    // get other bytes from the same address.
    QCOMPARE(answer.headers.value("vary"), QByteArray("Accept-Encoding"));
    QCOMPARE(answer.headers.value("cache-control"), QByteArray("no-cache"));
}

void TestServe::unchangedFileIsNotSentAgain()
{
    const quint16 port = startOnAFreePort();
    QVERIFY(port);
    const QByteArray tag = HttpGet(port, "/index.html").headers.value("etag");
    QVERIFY(!tag.isEmpty());
    const HttpAnswer unchanged = HttpGet(port, "/index.html", "If-None-Match: " + tag + "\r\n");
    QCOMPARE(unchanged.status, 304);
    QCOMPARE(unchanged.body, QByteArray());
    // The new text is 24 bytes against 22, so even a tag built from time and size would change
    // when both writes fall within one clock tick.
    write("index.html", "<title>Mirbel 2</title>\n");
    const HttpAnswer changed = HttpGet(port, "/index.html", "If-None-Match: " + tag + "\r\n");
    QCOMPARE(changed.status, 200);
    QCOMPARE(changed.body, QByteArray("<title>Mirbel 2</title>\n"));
}

// Processes and sockets need only a core application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestServe)

#include "tst_serve.moc"
