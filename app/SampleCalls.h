#pragma once
// The samples view's functions (window/samples/SamplesData.h), given to the
// window by main: notebooks and site sheets oriented, written and copied
// by the calls umbrant-series itself is made of, so the window's rows,
// checks and folders are the command's.

#include "window/samples/SamplesData.h"

namespace series {

samples::SamplesResult ReduceSamplesForWindow(const QStringList& files, const samples::SampleOptions& options);
samples::WriteOutcome WriteSamplesForWindow(const QStringList& files, const samples::SampleOptions& options,
                                            const QString& folder, bool sam);
QString SampleRowsForWindow(const samples::SamplesResult& result, const std::vector<std::size_t>& samples);
QString SamplesCommandForWindow(const QStringList& files, const samples::SampleOptions& options);

// All four, for UmbrantWindow::SetSampleFunctions.
samples::SampleFunctions SampleFunctionsForWindow();

}  // namespace series
