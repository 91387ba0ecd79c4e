// Starts as the umbrant program does and quits when the window is first
// exposed. With the argument "empty" it shows an empty QWidget instead: the
// floor that any Qt Widgets program pays.

#include "window/UmbrantMain.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

#include <cstring>
#include <memory>

namespace {

class QuitOnExpose : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            QCoreApplication::quit();
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    const bool empty = argc > 1 && std::strcmp(argv[1], "empty") == 0;
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (empty) {
        window = std::make_unique<QWidget>();
    } else {
        auto form = std::make_unique<TForm1>();
        QApplication::setWindowIcon(form->windowIcon());
        window = std::move(form);
    }
    window->show();
    QuitOnExpose quit;
    window->windowHandle()->installEventFilter(&quit);
    return QApplication::exec();
}
