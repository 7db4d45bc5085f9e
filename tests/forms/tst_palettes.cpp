/*
 * Crosses each palette name with each entry of one table of texts, then renders the windows anew
 * for every pair. An entry knows how to find its widget and which rectangle of it to look at; the
 * grabbed rectangle goes to a measuring function that reduces it to one contrast figure. The ratio
 * formula is checked on known colour pairs first, since the measurements rest on it. A last test
 * switches the application palette under a window that is already shown. The palette is
 * application-wide state, so each rendering test sets its own before it builds the windows.
 */
#include "app/MirbelWindows.h"

#include "widgets/Contrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

// Every text of both windows stands out from its ground by 4.5 : 1 under a
// light, a dark and two high-contrast palettes, measured from the pixels of
// the rendered windows.
class TestPalettes : public QObject
{
    Q_OBJECT

private slots:
    void contrastRatio_data();
    void contrastRatio();
    void textsAreReadable_data();
    void textsAreReadable();
    void resultFollowsAThemeChange();

private:
    static QPalette Palette(const QString &name);
    static double MeasuredContrast(const QImage &image);
};

namespace {

// Rows are filled by position, so the order of these members has to match the order of the colours
// in the map below.
struct Colours {
    QColor window, windowText, base, text, button, buttonText, highlight, highlightedText;
};

// Colours as the desktops ship them (Fusion's own, Breeze Dark, and the two
// high-contrast Adwaita themes).
const std::map<QString, Colours> Palettes{
    {"dark", {"#2a2e32", "#fcfcfc", "#1b1e20", "#fcfcfc", "#31363b", "#fcfcfc", "#3daee9", "#fcfcfc"}},
    {"high contrast", {"#ffffff", "#000000", "#ffffff", "#000000", "#ffffff", "#000000", "#1a5fb4", "#ffffff"}},
    {"high contrast inverse", {"#000000", "#ffffff", "#000000", "#ffffff", "#000000", "#ffffff", "#3584e4", "#ffffff"}},
};

// Where a text of the windows is drawn, within the widget that draws it.
struct Text {
    QString name;
    // Looked up when the test runs, because the windows do not exist yet when the list is built.
    std::function<QWidget *(MirbelWindows &)> widget;
    // In the widget's own coordinates, as grab() expects.
    std::function<QRect(QWidget *)> area;
};

QRect Whole(QWidget *widget)
{
    return widget->rect();
}

// Cuts the frame off. The measurement takes the strongest contrast it finds, so a dark border left
// in the area would pass for ink and hide a faint text.
QRect Inner(QWidget *widget)
{
    return widget->rect().adjusted(4, 4, -4, -4);
}

StringGrid *Table(MirbelWindows &windows)
{
    return windows.main().findChild<StringGrid *>("RollTable");
}

// The cast holds just for a widget that came from Table. Column and row are captured by value
// because the function outlives this call.
std::function<QRect(QWidget *)> CellText(int col, int row)
{
    return [=](QWidget *grid) { return static_cast<StringGrid *>(grid)->cellRect({col, row}).adjusted(2, 2, -2, -2); };
}

// Searches the main window first and the help window second; the result is null when neither has a
// child of that type and name. The name is kept as a bare pointer, so pass a string literal.
template<typename T> std::function<QWidget *(MirbelWindows &)> Named(const char *name)
{
    return [=](MirbelWindows &windows) -> QWidget * {
        if (T *found = windows.main().findChild<T *>(name))
            return found;
        return windows.help().findChild<T *>(name);
    };
}

// The test data refers to these entries by index, and the name "selected cell" is also compared in
// textsAreReadable, so renaming that entry would drop its extra key press. The add box skips its
// left 20 pixels to leave out the check mark's square.
const QList<Text> Texts{
    {"result box", Named<QLabel>("RollTotal"), Whole},
    {"body cell", Table, CellText(3, 4)},
    {"header cell", Table, CellText(3, 0)},
    {"label cell", Table, CellText(0, 4)},
    {"selected cell", Table, CellText(1, 1)},
    {"modifier", [](MirbelWindows &w) { return w.main().findChild<QWidget *>("Modif")->focusProxy(); }, Inner},
    {"custom die size",
     [](MirbelWindows &w) { return w.main().findChild<QWidget *>("SpinEdit1")->focusProxy(); }, Inner},
    {"add box", Named<QCheckBox>("cbAdd"), [](QWidget *box) { return box->rect().adjusted(20, 0, 0, 0); }},
    {"Reset button", Named<QPushButton>("Button1"), Inner},
    {"menu bar",
     [](MirbelWindows &w) { return w.main().menuBar(); },
     [](QWidget *bar) {
         auto *menuBar = static_cast<QMenuBar *>(bar);
         return menuBar->actionGeometry(menuBar->actions().front()).adjusted(2, 2, -2, -2);
     }},
    {"help text",
     [](MirbelWindows &w) { return w.help().findChild<QPlainTextEdit *>("Memo1")->viewport(); },
     [](QWidget *view) { return QRect(0, 0, view->width(), 60); }},
};

} // namespace

QPalette TestPalettes::Palette(const QString &name)
{
    // The style is a temporary that dies with this statement; the palette is returned by value and
    // outlives it.
    if (name == "light")
        return std::unique_ptr<QStyle>(QStyleFactory::create("Fusion"))->standardPalette();
    // Throws std::out_of_range for a name that is not in the map.
    const Colours &c = Palettes.at(name);
    // The shades for light, dark and mid are derived from the button colour. With a black button
    // all of them stay black, as scaling a brightness of 0 gives 0.
    QPalette palette(c.windowText, c.button, c.button.lighter(150), c.button.darker(150), c.button.darker(120),
                     c.text, c.windowText, c.base, c.window);
    // The constructor above has no parameter for these three roles.
    palette.setColor(QPalette::ButtonText, c.buttonText);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlightedText);
    return palette;
}

// The ground is the area's commonest colour; the ink, its colour that stands
// out from the ground the most (the middle of a glyph's stroke).
double TestPalettes::MeasuredContrast(const QImage &image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // Needs at least one pixel, or there is no maximum to read. Of two equally common colours the
    // one with the smaller QRgb value wins, as that is the map's order.
    const QColor ground = std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                              return a.second < b.second;
                          })->first;
    // Equal colours have the ratio 1, so an area of one flat colour, with no text drawn, yields 1
    // and fails the limit.
    double best = 1;
    for (const auto &[rgb, count] : counts)
        best = std::max(best, ContrastRatio(ground, QColor(rgb)));
    return best;
}

void TestPalettes::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << 1.0;
    QTest::newRow("#777777 on white, just below AA") << QColor("#777777") << QColor(Qt::white) << 4.48;
    QTest::newRow("#3daee9 on #fcfcfc") << QColor("#3daee9") << QColor("#fcfcfc") << 2.43;
}

void TestPalettes::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    // The expected ratios are rounded to two decimals, hence the tolerance.
    QVERIFY2(std::abs(ContrastRatio(first, second) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(first, second))));
    QCOMPARE(ContrastRatio(second, first), ContrastRatio(first, second));
}

void TestPalettes::textsAreReadable_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<int>("text");
    // Four palettes by eleven texts give 44 rows, each with windows of its own.
    for (const QString palette : {"light", "dark", "high contrast", "high contrast inverse"})
        for (int text = 0; text < Texts.size(); ++text)
            QTest::addRow("%s: %s", qPrintable(palette), qPrintable(Texts[text].name)) << palette << text;
}

void TestPalettes::textsAreReadable()
{
    QFETCH(QString, palette);
    QFETCH(int, text);
    // Set before the windows are built, so that they start under this palette.
    QApplication::setPalette(Palette(palette));
    MirbelWindows windows;
    windows.show();
    windows.help().show();
    // Showing the help window may take the activation away, and the key press below needs the main
    // window active.
    windows.main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&windows.main()));
    if (Texts[text].name == "selected cell") // the current cell while another control has the focus
        QTest::keyClick(&windows.main(), Qt::Key_Tab);

    QWidget *widget = Texts[text].widget(windows);
    const QImage image = widget->grab(Texts[text].area(widget)).toImage();
    const double contrast = MeasuredContrast(image);
    // The picture is kept for a look at the failure, for example as
    // unreadable-high-contrast-result-box.png.
    if (contrast < ReadableContrast) {
        image.save(QString("unreadable-%1-%2.png").arg(palette, Texts[text].name).replace(' ', '-'));
        QFAIL(qPrintable(QString("contrast %1 : 1").arg(contrast, 0, 'f', 2)));
    }
}

// A theme switched while the program runs: the result turns black on white.
void TestPalettes::resultFollowsAThemeChange()
{
    // The window has to exist under the light palette first, or the second call would be no change
    // for it.
    QApplication::setPalette(Palette("light"));
    MirbelWindows windows;
    windows.show();
    QApplication::setPalette(Palette("dark"));
    auto *total = windows.main().findChild<QLabel *>("RollTotal");
    QVERIFY(MeasuredContrast(total->grab().toImage()) >= ReadableContrast);
    // The dark palette's window colour is #2a2e32, so white here shows that the label has a ground
    // of its own.
    QCOMPARE(total->palette().color(QPalette::Window), QColor(Qt::white));
}

QTEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
