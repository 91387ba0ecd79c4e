// Umbrant: the calculator window with the log of its series, shown until
// it is closed. Files it opens are read as umbrant-series reads them.

#include "app/LogFileReading.h"
#include "window/log/LogJournal.h"
#include "window/form/ScaleFactor.h"
#include "window/UmbrantWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    window::DropUnusableScaleFactor();
    QApplication app(argc, argv);
    UmbrantWindow window(LogJournal::DefaultFolder());
    window.SetFileReader(series::ReadReadingsForLog);
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    return QApplication::exec();
}
