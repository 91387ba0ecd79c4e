// The window's log under load: a row added and its series checked with
// 10,000 rows in the log, and the interface's longest pause while a file
// of 100,000 readings is opened. Prints one line of figures for report.py:
//   add_median_us add_p95_us one_series_median_us open_seconds open_longest_pause_ms
// With --memory ROWS: a file of ROWS readings opened in a fresh window, and
//   peak_mib rows_mib bytes_a_row
// the process's peak resident memory, the memory the opened rows keep
// (resident after, less before) and that per row.

#include "app/LogFileReading.h"
#include "window/log/LogChanges.h"
#include "window/log/LogCheck.h"
#include "window/form/UmbrantMain.h"
#include "window/UmbrantWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

LogInputs Reading(int day, int minute, double shadow) {
    const int clock = 8 * 60 + minute;
    return {QStringLiteral("237.8"), QStringLiteral("37.45"), QStringLiteral("7"), QStringLiteral("2001"),
            QStringLiteral("6"), QString::number(day), QStringLiteral("%1.%2.0").arg(clock / 60).arg(clock % 60),
            QString::number(shadow, 'f', 1)};
}

// 10,000 rows (series of perSeries readings), then rows added one by one:
// the median and longest time from the answer to the row shown with its
// series checked and the window drawn again, microseconds: the median and
// the 95th percentile.
std::pair<double, double> AddRowTimes(int perSeries) {
    QTemporaryDir state;
    UmbrantWindow window(state.path());
    window.SetCloseAsker([] { return QMessageBox::Discard; });
    window.show();
    std::vector<LogRow> rows;
    for (int i = 0; i < 10000; ++i) {
        LogRow row;
        row.inputs = Reading(1 + i / perSeries % 28, i % perSeries % 480, 40 + (i % 7) * 0.1);
        row.newSeries = i % perSeries == 0;
        rows.push_back(std::move(row));
    }
    rows.front().newSeries = true;
    window.Editor().AddFileRows(RowsOfInputs(rows, window.Form()->formatSettings()));
    window.Check().Refresh();
    QApplication::processEvents();
    std::vector<double> micros;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer clock;
        clock.start();
        window.Editor().AddRow(Reading(1 + 9999 / perSeries % 28, (10000 + i) % 480, 40.3));
        window.Check().Refresh();
        QApplication::processEvents();
        micros.push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
    }
    window.close();
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 95 / 100]};
}

// A file of rows readings, 100 a series, written into folder.
QString WriteReadings(const QString& folder, int rows) {
    const QString path = folder + QStringLiteral("/readings.csv");
    std::ofstream file(path.toStdString());
    file << "longitude,latitude,hours_to_gmt,date,time,shadow_angle\n";
    for (int i = 0; i < rows; ++i) {
        const int day = 1 + i / 100 % 28, month = 1 + i / 2800 % 12, minute = i % 100;
        file << "237.8,37.45,7,2001-" << month << '-' << day << ',' << 8 + minute / 60 << '.' << minute % 60
             << ".0," << 40 + (i % 7) * 0.1 << '\n';
    }
    return path;
}

// A figure of /proc/self/status, in KiB.
double StatusKib(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    double value = 0;
    while (status >> key) {
        if (key == name) {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// Opens a file of rows readings and waits until its series are checked.
void OpenAndWait(UmbrantWindow& window, const QString& path) {
    window.Open(path);
    while (window.IsOpening() || !window.Check().Refresh(0)) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Peak and kept memory of a file of rows readings opened, MiB, and bytes a row.
void PrintMemory(int rows) {
    QTemporaryDir state;
    const QString path = WriteReadings(state.path(), rows);
    UmbrantWindow window(state.path() + QStringLiteral("/journal"));
    window.SetFileReader(series::ReadReadingsForLog);
    window.SetCloseAsker([] { return QMessageBox::Discard; });
    window.show();
    QApplication::processEvents();
    const double before = StatusKib("VmRSS:");
    OpenAndWait(window, path);
    const double after = StatusKib("VmRSS:");
    if (window.Editor().Log().rowCount() != rows) {
        std::fprintf(stderr, "the file gave %d rows\n", window.Editor().Log().rowCount());
    }
    std::printf("%.1f %.1f %.0f\n", StatusKib("VmHWM:") / 1024.0, (after - before) / 1024.0,
                (after - before) * 1024.0 / rows);
    window.close();
}

// Opens a file of 100,000 readings (1,000 series) while a timer ticks every
// 5 ms on the interface thread: the whole time and the longest gap between
// ticks, when the interface could not have answered.
std::pair<double, double> OpenTimes() {
    QTemporaryDir state;
    const QString path = WriteReadings(state.path(), 100000);
    UmbrantWindow window(state.path() + QStringLiteral("/journal"));
    window.SetFileReader(series::ReadReadingsForLog);
    window.SetCloseAsker([] { return QMessageBox::Discard; });
    window.show();
    QApplication::processEvents();
    QElapsedTimer clock, sinceTick;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
    });
    clock.start();
    sinceTick.start();
    tick.start();
    OpenAndWait(window, path);
    longest = std::max(longest, sinceTick.elapsed());
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    if (window.Editor().Log().rowCount() != 100000) {
        std::fprintf(stderr, "the file gave %d rows\n", window.Editor().Log().rowCount());
    }
    window.close();
    return {seconds, static_cast<double>(longest)};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--memory") {
        PrintMemory(std::atoi(argv[2]));
        return 0;
    }
    const auto [median, p95] = AddRowTimes(100);
    const double oneSeriesMedian = AddRowTimes(10000).first;
    const auto [openSeconds, openPause] = OpenTimes();
    std::printf("%.0f %.0f %.0f %.2f %.0f\n", median, p95, oneSeriesMedian, openSeconds, openPause);
    return 0;
}
