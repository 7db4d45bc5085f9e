// Loads the browser build of Mirbel and of the plain reference, built the
// same way, interleaved in headless Chromium, and prints the medians of the
// time from the page's start to Qt's first frame (its first draw into a
// canvas, the first moment a click can reach a window), the ratio and its spread.
// Usage: web_compare SITE REFERENCE_SITE [RUNS]: each folder is served as it
// is; the reference's page is reference_bench.html. RUNS is 20 unless given.
#include "Browser.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the page's time at the first draw into any canvas, whether Qt
// paints through a 2D context or WebGL.
const char FirstDrawScript[] = R"(
    for (const [kind, names] of [[CanvasRenderingContext2D, ['putImageData', 'drawImage']],
                                 [WebGLRenderingContext, ['drawArrays', 'drawElements', 'texImage2D']],
                                 [WebGL2RenderingContext, ['drawArrays', 'drawElements', 'texImage2D']]])
        for (const name of names) {
            const draw = kind.prototype[name];
            kind.prototype[name] = function (...args) {
                window.firstDraw ??= performance.now();
                return draw.apply(this, args);
            };
        })";

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

struct Server {
    explicit Server(const QString &folder)
    {
        process.start("python3", {SERVE_SCRIPT, folder});
        process.waitForReadyRead(10000);
        port = process.readLine().trimmed().toInt();
    }
    ~Server()
    {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    int port = 0;
};

// Milliseconds from the page's start to its first frame; negative if none came.
double FirstFrame(Browser &browser, const QString &url)
{
    browser.open(url);
    if (!browser.waitFor("window.firstDraw !== undefined", 30000))
        return -1;
    return browser.evaluate("window.firstDraw").toDouble();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: web_compare SITE REFERENCE_SITE [RUNS]\n");
        return 2;
    }
    const int runs = arguments.size() > 3 ? arguments[3].toInt() : 20;
    Server mirbel(arguments[1]), reference(arguments[2]);
    Browser browser(QSize(1280, 900), "cs");
    if (!browser.failure().isEmpty()) {
        std::fprintf(stderr, "web_compare: %s\n", qPrintable(browser.failure()));
        return 1;
    }
    browser.addScriptOnNewDocument(FirstDrawScript);
    const QString mirbelUrl = QString("http://127.0.0.1:%1/").arg(mirbel.port);
    const QString referenceUrl = QString("http://127.0.0.1:%1/reference_bench.html").arg(reference.port);
    // Once each first, as a player's browser has the files in its cache.
    FirstFrame(browser, mirbelUrl);
    FirstFrame(browser, referenceUrl);
    std::vector<double> ours, theirs, ratios;
    for (int run = 0; run < runs; ++run) {
        const bool oursFirst = run % 2 == 0;
        const double a = FirstFrame(browser, oursFirst ? mirbelUrl : referenceUrl);
        const double b = FirstFrame(browser, oursFirst ? referenceUrl : mirbelUrl);
        const double mine = oursFirst ? a : b, plain = oursFirst ? b : a;
        if (mine < 0 || plain < 0) {
            std::fprintf(stderr, "web_compare: a page drew no frame\n");
            return 1;
        }
        ours.push_back(mine);
        theirs.push_back(plain);
        ratios.push_back(mine / plain);
    }
    std::printf("browser: first frame, median of %d runs: Mirbel %.1f ms, reference %.1f ms, ratio %.2f "
                "(ratios of the runs: quartiles %.2f-%.2f, range %.2f-%.2f)\n",
                runs, Median(ours), Median(theirs), Median(ratios), Quantile(ratios, 0.25), Quantile(ratios, 0.75),
                Quantile(ratios, 0), Quantile(ratios, 1));
    return 0;
}
