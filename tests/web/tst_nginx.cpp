/*
 * Runs a real nginx on a free local port with a configuration written to a temporary directory,
 * then compares its answers with the files of the built site. initTestCase() must have the server
 * answering before the tests send requests through HttpGet(), and cleanupTestCase() ends it. The
 * data rows pair each file with what a browser may accept, and a last test checks that a copy the
 * browser already has is not sent again.
 */
#include "HttpGet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The built site as Debian's nginx serves it with the lines web/nginx.conf
// gives: the bytes on the wire are the site's own compressed copies, with
// the headers a browser needs.
class TestNginx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sendsTheCopyTheBrowserTakes_data();
    void sendsTheCopyTheBrowserTakes();
    void unchangedFileIsNotSentAgain();

private:
    QTemporaryDir m_prefix;
    QProcess m_nginx;
    quint16 m_port = 0;
    QDir m_site;
};

void TestNginx::initTestCase()
{
    // A skip here, in the first function run, skips the tests of the whole class.
    if (qEnvironmentVariableIsEmpty("MIRBEL_WEB_SITE"))
        QSKIP("MIRBEL_WEB_SITE names no browser build; scripts/web runs this test");
    m_site.setPath(qEnvironmentVariable("MIRBEL_WEB_SITE"));
    // Listening without a port number makes the system pick a free one; the probe is closed so
    // that nginx can take it.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_port = probe.serverPort();
    probe.close();
    const QString prefix = m_prefix.path();
    QFile config(m_prefix.filePath("nginx.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // With the daemon off, nginx stays the process that m_nginx started, so its state can be
    // watched and terminate() reaches it. The paths under %1 keep the files it writes in the
    // temporary directory, and %4 brings in the lines under test.
    config.write(QString("daemon off;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
                         "load_module /usr/lib/nginx/modules/ngx_http_brotli_static_module.so;\nevents {}\n"
                         "http {\n  include /etc/nginx/mime.types;\n  access_log off;\n"
                         "  client_body_temp_path %1/body;\n  proxy_temp_path %1/proxy;\n"
                         "  fastcgi_temp_path %1/fastcgi;\n  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                         "  server {\n    listen 127.0.0.1:%2;\n    root %3;\n    include %4;\n  }\n}\n")
                     .arg(prefix)
                     .arg(m_port)
                     .arg(m_site.path(), NGINX_SITE_CONF)
                     .toUtf8());
    // Flushes the configuration before nginx reads it.
    config.close();
    m_nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    m_nginx.start("nginx", {"-p", prefix, "-c", config.fileName()});
    QVERIFY2(m_nginx.waitForStarted(), "nginx does not start");
    // Stops waiting as soon as nginx ends, as it does on a bad configuration, or the site answers
    // with 200. The line after tells the two apart.
    QTRY_VERIFY_WITH_TIMEOUT(m_nginx.state() == QProcess::NotRunning || HttpGet(m_port, "/").status == 200, 10000);
    QVERIFY2(m_nginx.state() == QProcess::Running, "nginx ended; it said why above");
}

void TestNginx::cleanupTestCase()
{
    m_nginx.terminate();
    m_nginx.waitForFinished();
}

void TestNginx::sendsTheCopyTheBrowserTakes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("acceptEncoding");
    QTest::addColumn<QByteArray>("encoding");
    const QList<std::pair<QString, QByteArray>> files{{"mirbel.wasm", "application/wasm"},
                                                      {"mirbel.js", "application/javascript"},
                                                      {"index.html", "text/html"},
                                                      {"manifest.webmanifest", "application/manifest+json"}};
    // Three rows for each of the four files, twelve in all: brotli is expected where br is
    // offered, gzip where it is not, and the plain file where no encoding is named.
    for (const auto &[file, type] : files) {
        QTest::addRow("%s in brotli", qPrintable(file))
            << file << type << QByteArray("gzip, deflate, br") << QByteArray("br");
        QTest::addRow("%s in gzip", qPrintable(file))
            << file << type << QByteArray("gzip, deflate") << QByteArray("gzip");
        // The null array means that the request has no Accept-Encoding line at all.
        QTest::addRow("%s as it is", qPrintable(file)) << file << type << QByteArray() << QByteArray();
    }
}

void TestNginx::sendsTheCopyTheBrowserTakes()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, acceptEncoding);
    QFETCH(QByteArray, encoding);
    // For mirbel.js, br gives mirbel.js.br and gzip gives mirbel.js.gz, the compressed copies that
    // lie beside the file.
    const QString suffix = encoding == "br" ? ".br" : encoding == "gzip" ? ".gz" : "";
    QFile sent(m_site.filePath(file + suffix));
    QVERIFY(sent.open(QIODevice::ReadOnly));
    const HttpAnswer answer =
        HttpGet(m_port, "/" + file.toUtf8(),
                acceptEncoding.isNull() ? QByteArray() : "Accept-Encoding: " + acceptEncoding + "\r\n");
    QCOMPARE(answer.status, 200);
    QVERIFY2(answer.body == sent.readAll(), "the bytes are not the site's own");
    // For the plain file both sides are empty: the header has to be missing.
    QCOMPARE(answer.headers.value("content-encoding"), encoding);
    // Cuts off parameters, so that text/html; charset=utf-8 compares as text/html.
    QCOMPARE(answer.headers.value("content-type").split(';').first(), type);
    // Expected for the plain file too, since a cache must not give one browser's copy to another
    // that accepts different encodings.
    QCOMPARE(answer.headers.value("vary"), QByteArray("Accept-Encoding"));
    // Lets a browser keep the file but makes it ask before each use, which the test below shows to
    // be cheap.
    QCOMPARE(answer.headers.value("cache-control"), QByteArray("no-cache"));
    QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
}

void TestNginx::unchangedFileIsNotSentAgain()
{
    const QByteArray tag = HttpGet(m_port, "/mirbel.wasm", "Accept-Encoding: br\r\n").headers.value("etag");
    QVERIFY(!tag.isEmpty());
    // Offers the tag back with the same Accept-Encoding, so that the question is about the same
    // compressed copy; the answer must be 304 with no body.
    const HttpAnswer unchanged =
        HttpGet(m_port, "/mirbel.wasm", "Accept-Encoding: br\r\nIf-None-Match: " + tag + "\r\n");
    QCOMPARE(unchanged.status, 304);
    QCOMPARE(unchanged.body, QByteArray());
}

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestNginx)

#include "tst_nginx.moc"
