// Loads the browser build of Mirbel and of the plain reference, built the
// same way, interleaved in headless Chromium, and prints the medians of the
// time from the page's start to Qt's first frame (its first draw into a
// canvas, the first moment a click can reach a window), the ratio and its
// spread: with the files in the browser's cache; on a first visit over a
// link of 10 Mbit/s and 40 ms, the files sent compressed; and Mirbel's
// start without the network, from its service worker, against its cached one.
// Usage: web_compare SITE REFERENCE_SITE [RUNS]: each folder is served as it
// is; the reference's page is reference_bench.html. RUNS is 20 unless given,
// half as many over the slow link.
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

struct Comparison {
    std::vector<double> first, second, ratios;

    void print(const char *what, const char *firstName, const char *secondName) const
    {
        std::printf("browser: %s, median of %zu runs: %s %.1f ms, %s %.1f ms, ratio %.2f "
                    "(ratios of the runs: quartiles %.2f-%.2f, range %.2f-%.2f)\n",
                    what, ratios.size(), firstName, Median(first), secondName, Median(second), Median(ratios),
                    Quantile(ratios, 0.25), Quantile(ratios, 0.75), Quantile(ratios, 0), Quantile(ratios, 1));
    }
};

// Each run loads both, in turns first, each after its own preparation.
template<typename Prepare>
bool Compare(Browser &browser, int runs, const QString &firstUrl, const QString &secondUrl, Prepare prepare,
             Comparison &comparison)
{
    for (int run = 0; run < runs; ++run) {
        double times[2];
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (run + turn) % 2;
            prepare(which);
            times[which] = FirstFrame(browser, which == 0 ? firstUrl : secondUrl);
        }
        if (times[0] < 0 || times[1] < 0)
            return false;
        comparison.first.push_back(times[0]);
        comparison.second.push_back(times[1]);
        comparison.ratios.push_back(times[0] / times[1]);
    }
    return true;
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
    const auto failed = [] {
        std::fprintf(stderr, "web_compare: a page drew no frame\n");
        return 1;
    };

    // Once each first, as a player's browser has the files in its cache.
    // Timed before the network is watched, which slows every load.
    FirstFrame(browser, mirbelUrl);
    FirstFrame(browser, referenceUrl);
    Comparison cached;
    if (!Compare(browser, runs, mirbelUrl, referenceUrl, [](int) {}, cached))
        return failed();

    Comparison slowLink;
    browser.throttleNetwork(10e6, 40);
    browser.useCache(false);
    browser.useServiceWorker(false);
    if (!Compare(browser, std::max(1, runs / 2), mirbelUrl, referenceUrl, [](int) {}, slowLink))
        return failed();
    browser.takeNetworkAway(false);
    browser.useCache(true);

    // Mirbel's service worker keeps the site once Mirbel runs; the cached
    // starts leave it out, so that they are the browser's cache alone.
    browser.useServiceWorker(true);
    FirstFrame(browser, mirbelUrl);
    browser.waitFor("navigator.serviceWorker.controller !== null", 30000);
    Comparison offline;
    const auto offlineOrCached = [&browser](int which) {
        browser.takeNetworkAway(which == 0);
        browser.useServiceWorker(which == 0);
    };
    if (!Compare(browser, runs, mirbelUrl, mirbelUrl, offlineOrCached, offline))
        return failed();
    browser.takeNetworkAway(false);

    cached.print("first frame with the files cached", "Mirbel", "reference");
    slowLink.print("first visit at 10 Mbit/s and 40 ms, sent compressed", "Mirbel", "reference");
    offline.print("Mirbel's start offline against its cached one", "offline", "cached");
    return 0;
}
