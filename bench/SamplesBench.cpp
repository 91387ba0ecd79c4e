// The samples view under load: a notebook of 10,000 samples (sites of 7,
// each with a sun and a magnetic azimuth) opened and shown, then options
// changed and everything oriented and drawn again, while a timer ticks
// every 5 ms on the interface thread. The first line is for report.py:
//   open_seconds option_ms longest_pause_ms clock_ms
// option_ms: the median of five declination changes (model / site), which
// leave every reading and site check as it was; clock_ms: the median of
// three changes of the clock's offset, after which every Sun and every site
// is worked out again. Then the same figures in words, with their goals.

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
#include <vector>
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    // The declination: the model's, then the site's, and so on.
    std::vector<double> declinationMs;
    for (int change = 0; change < 5; ++change) {
        clock.restart();
        view.OptionsPanel()->Declination()->setCurrentIndex(change % 2 == 0 ? 0 : 2);
        WaitShown(view);
        declinationMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    // The clock: an hour more, back, and again.
    std::vector<double> clockMs;
    for (const char* offset : {"-6", "-7", "-6"}) {
        options = view.Options();
        options.clockValue = QString::fromLatin1(offset);
        clock.restart();
        view.SetOptions(options);
        WaitShown(view);
        clockMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    longest = std::max(longest, sinceTick.elapsed());
    const double optionMs = Median(declinationMs);
    std::printf("%.3f %.1f %lld %.1f\n", openSeconds, optionMs, static_cast<long long>(longest), Median(clockMs));
    const auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    std::printf("notebook of 10,000 samples opened and shown: %.3f s (goal under 1 s: %s)\n", openSeconds,
                verdict(openSeconds < 1.0));
    std::printf("declination changed, oriented and shown again: %.0f ms, median of 5 (goal under 300 ms: %s)\n",
                optionMs, verdict(optionMs < 300.0));
    std::printf("clock changed, every Sun and site again: %.0f ms, median of 3 (goal under 300 ms: %s)\n",
                Median(clockMs), verdict(Median(clockMs) < 300.0));
    std::printf("longest pause of the interface thread: %lld ms (goal under 50 ms: %s)\n",
                static_cast<long long>(longest), verdict(longest < 50));
    window.close();
    return 0;
}
