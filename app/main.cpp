// Umbrant: one calculator window, shown until it is closed.

#include "window/ScaleFactor.h"
#include "window/UmbrantMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    window::DropUnusableScaleFactor();
    QApplication app(argc, argv);
    TForm1 Form1;
    QApplication::setWindowIcon(Form1.windowIcon());
    Form1.show();
    return QApplication::exec();
}
