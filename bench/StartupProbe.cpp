// Starts as the umbrant program does (the form and its empty log, the
// journal in $XDG_STATE_HOME) and quits when the window is first exposed.
// With "drawn" it quits only when the log's views are built and drawn too.
// With the argument "form" it shows the form alone, as the program did
// before it kept a log. With "empty" it shows an empty QWidget instead: the
// floor that any Qt Widgets program pays. With "plain" it shows a plain
// window with the same controls, captions and font but none of the window's
// code: the floor for a window with text.

#include "window/log/LogJournal.h"
#include "window/form/UmbrantMain.h"
#include "window/UmbrantWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <memory>

namespace {

class QuitOnExpose : public QObject {
public:
    // program: quit only when its log is drawn as well.
    explicit QuitOnExpose(UmbrantWindow* program = nullptr) : program_(program) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            if (program_ == nullptr) {
                QCoreApplication::quit();
            } else {
                // After the turn of the event loop that builds the log's views.
                QTimer::singleShot(0, program_, [program = program_] {
                    program->EnsureLogViews();
                    program->repaint();
                    QCoreApplication::quit();
                });
            }
        }
        return false;
    }

private:
    UmbrantWindow* program_;
};

// The same controls at the same places, built without TForm1.
std::unique_ptr<QWidget> PlainWindow() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Umbrant"));
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("sans-serif")});
    font.setPixelSize(11);
    window->setFont(font);
    window->resize(553, 403);
    window->move(192, 107);
    const struct { int x, y, w; const char* text; } edits[] = {
        {40, 32, 73, "0"},        {40, 96, 73, "0"},   {40, 152, 73, "2001"},
        {40, 184, 73, "1"},       {40, 216, 73, "1"},  {40, 64, 73, "0"},
        {272, 64, 121, "0.0.0"},  {272, 32, 121, "0"}, {272, 184, 121, "Your answer here"},
    };
    for (const auto& e : edits) {
        (new QLineEdit(QString::fromLatin1(e.text), window.get()))->setGeometry(e.x, e.y, e.w, 21);
    }
    const struct { int x, y; const char* text; } labels[] = {
        {40, 288, "Calculate Quelm Y from Kelvo zariravass readings"},
        {40, 312, "Umbrant finds the Sun's azimuth from the place, the date and the clock time,"},
        {40, 336, "and turns each shadow angle reading of a sun compass into its Y angle."},
        {40, 352, "The Sun's position comes from a low-precision series about the year 2000."},
        {40, 376, "Free software under the MIT licence."},
        {408, 192, "Quelm Y"},            {120, 40, "Longitude (0 to360)"},
        {120, 72, "Latitude (-90 to+90)"}, {120, 104, "Hours to GMT (0 to 24)"},
        {120, 160, "Year (ex: 2001)"},    {120, 192, "Month (1 to 12)"},
        {120, 224, "Day (1 to 31)"},      {400, 72, "Time     hr.min.sec"},
        {400, 40, "Shadow angle (0 to 360)"}, {400, 112, "For faster entry:"},
        {400, 128, "Shadow angle [Enter]"},   {400, 144, "Time [Enter]"},
    };
    for (const auto& l : labels) {
        auto* label = new QLabel(QString::fromLatin1(l.text), window.get());
        label->setGeometry(l.x, l.y, label->sizeHint().width(), 13);
    }
    (new QPushButton(QStringLiteral("Calculate Y"), window.get()))->setGeometry(296, 104, 75, 57);
    for (const QRect& r : {QRect(24, 16, 217, 233), QRect(256, 16, 273, 232)}) {
        auto* frame = new QFrame(window.get());
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        frame->setGeometry(r);
        frame->lower();
    }
    return window;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool empty = argc > 1 && std::strcmp(argv[1], "empty") == 0;
    const bool plain = argc > 1 && std::strcmp(argv[1], "plain") == 0;
    const bool formAlone = argc > 1 && std::strcmp(argv[1], "form") == 0;
    const bool drawn = argc > 1 && std::strcmp(argv[1], "drawn") == 0;
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (empty) {
        window = std::make_unique<QWidget>();
    } else if (plain) {
        window = PlainWindow();
    } else if (formAlone) {
        auto form = std::make_unique<TForm1>();
        QApplication::setWindowIcon(form->windowIcon());
        window = std::move(form);
    } else {
        auto program = std::make_unique<UmbrantWindow>(LogJournal::DefaultFolder());
        QApplication::setWindowIcon(program->windowIcon());
        window = std::move(program);
    }
    window->show();
    QuitOnExpose quit(drawn ? static_cast<UmbrantWindow*>(window.get()) : nullptr);
    window->windowHandle()->installEventFilter(&quit);
    return QApplication::exec();
}
