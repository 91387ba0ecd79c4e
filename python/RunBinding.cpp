// Whole runs of umbrant-series from Python (the checks with their summary
// and picture, --magic, --sam): the command line of the keywords parsed by
// the command's parser and run by RunSeries, its streams kept in memory.

#include "python/Bindings.h"
#include "python/CommandLine.h"
#include "python/Errors.h"
#include "python/MemoryStreams.h"

#include "app/SeriesArguments.h"
#include "app/SeriesRun.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>
#include <tuple>

namespace py = pybind11;

namespace umbrant_python {
namespace {

// Drops the platform's start-up notes (no XDG_RUNTIME_DIR, say); errors go through.
void QuietStartupNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "umbrant: %s\n", qPrintable(message));
    }
}

// A picture needs fonts, and fonts a GUI application: one on the offscreen
// platform, made once, unless the process has an application already.
void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "umbrant";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(QuietStartupNotes);
    static std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previous);
}

// The run's status, standard output and error, and with --plot each
// drawn series' own panel.
std::tuple<int, py::bytes, py::bytes, py::list> Run(const std::vector<std::string>& arguments,
                                                    std::optional<py::bytes> input) {
    const series::RunOptions options = ParseArguments(arguments);
    if (options.plot) {
        EnsureGuiApplication();
    }
    const std::string text = input ? std::string(*input) : std::string();
    MemoryInput in(text);
    MemoryStream out, err;
    int status = 0;
    std::vector<std::string> panels;
    {
        py::gil_scoped_release released;
        series::RunStreams streams;
        streams.in = in.Stream();
        streams.out = out.Stream();
        streams.err = err.Stream();
        streams.interrupted = SignalProbe();  // Ctrl+C: the run stops, its outputs left as they were
        status = series::RunSeries(options, streams, options.plot ? &panels : nullptr);
    }
    if (status == series::kInterruptedStatus) {
        throw Interrupted{};
    }
    py::list pictures;
    for (const std::string& panel : panels) {
        pictures.append(py::bytes(panel));
    }
    return {status, py::bytes(out.Text()), py::bytes(err.Text()), pictures};
}

}  // namespace

void RegisterRuns(py::module_& module) {
    module.def("_value_option", &series::ValueOptionDescription, py::arg("name"),
               "The description of an option of umbrant-series that takes a value; None for a switch "
               "or a name that is no option.");
    module.def("_run", &Run, py::arg("arguments"), py::arg("input") = std::nullopt,
               "Runs umbrant-series with these arguments: (status, standard output, standard error, "
               "each drawn series' panel).");
}

}  // namespace umbrant_python
