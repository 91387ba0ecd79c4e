#pragma once
// umbrant's command line: the files it opens and the options their
// notebooks and site sheets are oriented by, as umbrant-series takes them.

#include "app/SeriesRun.h"
#include "series/FileReadings.h"
#include "window/samples/SamplesData.h"

#include <QStringList>

namespace series {

struct WindowArguments {
    QStringList files;
    samples::SampleOptions options;  // of the notebooks and sheets opened
    bool optionsGiven = false;
    // Of the CSV readings opened into the log: --longitude, --latitude,
    // --date, and the clock and the shadow dial of `options`.
    RunOptions readingOptions;
    QString error;  // a usage error, said on standard error: exit status 2
    bool help = false, version = false;
    QString helpText;
};

// arguments: as QCoreApplication::arguments() gives them, the program first.
WindowArguments ParseWindowArguments(const QStringList& arguments);

// How the log reads a file: the files named on the command line with the
// options given there, any other as umbrant-series reads it with none.
FileReader ReaderOfOpenedFiles(const WindowArguments& arguments);

// What the window says of options given for files they do not reach:
// --longitude, --latitude and --date for notebooks and sheets (theirs are
// their own columns), the notebooks' options when only CSV files are opened.
QStringList OptionsNotApplied(const WindowArguments& arguments, const QStringList& notebooks, const QStringList& readings);

}  // namespace series
