// The samples view under load: a notebook of 10,000 samples (sites of 7,
// each with a sun and a magnetic azimuth) opened and shown, then an option
// changed and everything oriented and drawn again, while a timer ticks
// every 5 ms on the interface thread. Prints one line for report.py:
//   open_seconds option_ms longest_pause_ms

#include "app/SampleCalls.h"
#include "window/samples/SampleOptionsPanel.h"
#include "window/samples/SamplesModel.h"
#include "window/samples/SamplesView.h"
#include "window/UmbrantWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// The notebook report.py gives umbrant-series --magic.
QString WriteNotebook(const QString& folder, int samples) {
    const QString path = folder + QStringLiteral("/orient.txt");
    std::ofstream file(path.toStdString());
    file << "tab\tBench\nsample_name\tdate\tlat\tlong\tmag_azimuth\tfield_dip\tshadow_angle\thhmm"
            "\tbedding_dip_direction\tbedding_dip\tsample_class\tsample_lithology\n";
    char line[256];
    for (int i = 0; i < samples; ++i) {
        std::snprintf(line, sizeof line, "%04d%c\t6/21/01\t38.30\t-123.07\t%d\t60\t%d.5\t9:%02d\t130\t8\tigneous:intrusive\tgranodiorite\n",
                      i / 7, 'a' + i % 7, (37 * i) % 360, (53 * i) % 360, 10 + i % 7 * 6);
        file << line;
    }
    return path;
}

// Waits, without spinning, until the view shows its new result.
void WaitShown(SamplesView& view) {
    if (view.IsReducing()) {
        QEventLoop loop;
        QObject::connect(&view, &SamplesView::reduced, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString notebook = WriteNotebook(folder.path(), 10000);
    UmbrantWindow window(folder.path() + QStringLiteral("/journal"));
    window.SetSampleFunctions(series::SampleFunctionsForWindow());
    window.SetCloseAsker([] { return QMessageBox::Discard; });
    window.show();
    QApplication::processEvents();
    samples::SampleOptions options;
    options.clock = samples::SampleOptions::Clock::UtcOffset;
    options.clockValue = QStringLiteral("-7");
    options.declination = QStringLiteral("site");
    SamplesView& view = *window.Samples();
    view.SetOptions(options);

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    tick.start();

    QElapsedTimer clock;
    clock.start();
    window.OpenFiles({notebook});
    WaitShown(view);
    const double openSeconds = static_cast<double>(clock.elapsed()) / 1000.0;
    if (view.Model()->rowCount() != 10000) {
        std::fprintf(stderr, "the notebook gave %d rows\n", view.Model()->rowCount());
    }
    clock.restart();
    view.OptionsPanel()->Declination()->setCurrentIndex(0);  // the model's, at once
    WaitShown(view);
    const double optionMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    longest = std::max(longest, sinceTick.elapsed());
    std::printf("%.3f %.1f %lld\n", openSeconds, optionMs, static_cast<long long>(longest));
    window.close();
    return 0;
}
