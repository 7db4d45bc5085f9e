#include "MirbelWindows.h"

#include "desktop/SessionDesktop.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

// Calls done once, as soon as the window's first frame is out.
class AfterFirstFrame : public QObject
{
public:
    AfterFirstFrame(QWidget &window, std::function<void()> done)
        : QObject(&window)
        , m_done(std::move(done))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Posted: it runs once the painted frame has been flushed.
            QTimer::singleShot(0, this, [this] {
                m_done();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_done;
};

} // namespace

MirbelWindows::MirbelWindows()
{
    Form1 = &m_form1;
}

MirbelWindows::~MirbelWindows()
{
    Form2 = nullptr;
    Form1 = nullptr;
}

// The help window is built while the window manager frames the main window
// (or tells its frame), so that it exists before any input can reach the menu
// that shows it. Its native window, the question for its frame and the
// windows' icon wait until the main window's first frame is out: they take
// longer than the window manager takes to map the main window.
void MirbelWindows::show(const QIcon &icon)
{
    SessionDesktop().show(m_form1);
    createHelp();
    new AfterFirstFrame(m_form1, [this, icon] {
        if (!icon.isNull())
            QApplication::setWindowIcon(icon);
        SessionDesktop().prepare(help());
    });
}

TForm2 &MirbelWindows::help()
{
    createHelp();
    return *m_form2;
}

void MirbelWindows::createHelp()
{
    if (m_form2)
        return;
    m_form2.emplace();
    Form2 = &*m_form2;
    // The help window has no say in whether the program ends.
    m_form2->setAttribute(Qt::WA_QuitOnClose, false);
    SessionDesktop().keepWithMain(m_form1, *m_form2);
}
