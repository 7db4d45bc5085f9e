// The same controls as Mirbel's, built the plain way with Qt's stock widgets:
// the yardstick Mirbel's start-up and rolls are compared with.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// The constructor places every control at fixed pixel positions, and roll() reads them back. The
// running total is kept nowhere but in the label's text.
class ReferenceWindow : public QMainWindow
{
public:
    ReferenceWindow()
    {
        // The probe finds the main window by this exact title; with another one it would report no
        // first frame and never quit the program.
        setWindowTitle("Mirbel");
        QMenu *file = menuBar()->addMenu("&Soubor");
        file->addAction("&Konec", this, &QWidget::close);
        // The probe looks up the help command by this text with the & removed. The menu's own
        // action reads the same but is passed over because it carries a menu.
        QAction *toggle = menuBar()->addMenu("&Nápověda")->addAction("&Nápověda");
        toggle->setCheckable(true);
        connect(toggle, &QAction::triggered, this, [this](bool checked) { m_help.setVisible(checked); });

        auto *central = new QWidget;
        central->setFixedSize(389, 454);
        setCentralWidget(central);
        m_total = new QLabel("Hod", central);
        m_total->setGeometry(218, 360, 81, 36);
        m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // White through the palette, as Mirbel's box is: a style sheet would
        // cost start-up time that the obvious program need not pay.
        QPalette white = m_total->palette();
        white.setColor(QPalette::Window, Qt::white);
        m_total->setPalette(white);
        // A label does not paint its own background by default, so without this the white set
        // above would not show.
        m_total->setAutoFillBackground(true);
        QFont bold = m_total->font();
        bold.setBold(true);
        bold.setPointSize(20);
        m_total->setFont(bold);

        m_table = new QTableWidget(11, 8, central);
        m_table->setGeometry(8, 8, 377, 345);
        m_table->horizontalHeader()->hide();
        m_table->verticalHeader()->hide();
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_table->setSelectionMode(QAbstractItemView::SingleSelection);
        const QStringList codes{"", "k4", "k6", "k8", "k10", "k20", "k%", "kV"};
        for (int col = 0; col < 8; ++col) {
            // The widths and the 30-pixel rows decide which cell the probe hits. Columns 0 to 2
            // take 45 + 45 + 44 = 134 pixels, so x = 160 falls in column 3, and y = 139 in row 4:
            // the cell 4k8.
            m_table->setColumnWidth(col, col == 2 ? 44 : 45);
            for (int row = 0; row < 11; ++row) {
                m_table->setRowHeight(row, 30);
                // Row 0 shows the bare die code and column 0 the bare count, so row 4, column 3
                // reads "4k8". The header of column 7 stays blank because m_sides lies over it.
                const QString text = row == 0 ? (col == 7 ? "" : codes[col])
                                              : QString::number(row) + (col == 0 ? "" : codes[col]);
                m_table->setItem(row, col, new QTableWidgetItem(text));
            }
        }
        connect(m_table, &QTableWidget::cellClicked, this, &ReferenceWindow::roll);

        m_modifier = new QSpinBox(central);
        m_modifier->setGeometry(16, 392, 65, 46);
        m_modifier->setRange(-99, 99);
        m_add = new QCheckBox("Sčítat?", central);
        m_add->setGeometry(216, 400, 97, 17);
        auto *reset = new QPushButton("Reset", central);
        reset->setGeometry(256, 424, 75, 25);
        connect(reset, &QPushButton::clicked, this, [this] {
            m_total->setText("Hod");
            m_add->setChecked(false);
            m_modifier->setValue(0);
        });
        m_sides = new QSpinBox(central);
        m_sides->setGeometry(328, 8, 49, 33);
        // The lower bound keeps the argument of bounded() in roll() positive.
        m_sides->setRange(2, 999);
        m_sides->setSingleStep(2);
        m_sides->setValue(12);

        m_help.setWindowTitle("Nápověda");
        m_help.resize(438, 343);
        auto *text = new QPlainTextEdit(&m_help);
        text->setGeometry(8, 8, 422, 327);
        text->setReadOnly(true);
        text->setPlainText(QString("Nápověda k Mirbel: hod provedete kliknutím na buňku v tabulce.\n").repeated(28));
    }

private:
    void roll(int row, int col)
    {
        // Indexed by column: the 0 only fills the place of column 0, which returns early. Column 7
        // has no entry and takes its size from m_sides.
        static const int sides[]{0, 4, 6, 8, 10, 20, 100};
        if (row == 0 || col == 0)
            return;
        const int die = col == 7 ? m_sides->value() : sides[col];
        // toInt() gives 0 for "Hod", so adding after a reset starts from zero.
        int total = m_modifier->value() + (m_add->isChecked() ? m_total->text().toInt() : 0);
        // bounded(die) yields 0 to die - 1, hence the + 1.
        for (int i = 0; i < row; ++i)
            total += QRandomGenerator::global()->bounded(die) + 1;
        // Flips x between 218 and 442 - 218 = 224, so a roll that repeats the total still changes
        // the picture.
        m_total->move(442 - m_total->x(), m_total->y());
        m_total->setText(QString::number(total));
    }

    QTableWidget *m_table;
    QSpinBox *m_modifier;
    QSpinBox *m_sides;
    QLabel *m_total;
    QCheckBox *m_add;
    // Has no parent, so it is a window of its own; being held by value, it goes away with this
    // object.
    QWidget m_help;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    ReferenceWindow window;
    window.show();
    return application.exec();
}
