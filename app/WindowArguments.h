#pragma once
// umbrant's command line: the files it opens and the options their
// notebooks and site sheets are oriented by, as umbrant-series takes them.

#include "window/samples/SamplesData.h"

#include <QStringList>

namespace series {

struct WindowArguments {
    QStringList files;
    samples::SampleOptions options;
    bool optionsGiven = false;
    QString error;  // a usage error, said on standard error: exit status 2
    bool help = false, version = false;
    QString helpText;
};

// arguments: as QCoreApplication::arguments() gives them, the program first.
WindowArguments ParseWindowArguments(const QStringList& arguments);

}  // namespace series
