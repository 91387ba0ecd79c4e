#pragma once
// The readings of an opened file as rows of the log: each reading's values
// written as the form's fields would hold them, and taken only when the
// log reduces that text to the same values, and to the same answers as
// umbrant-series writes them, as the file's own reduction gave.

#include "convert/FormatSettings.h"
#include "series/FileReadings.h"
#include "window/log/LogRow.h"
#include "window/log/LogStore.h"

#include <QStringList>

#include <vector>

struct LogFileRows {
    // Reduced and kept as the log keeps them (their texts in pool), each a
    // row of the file; the first begins a series.
    std::vector<StoredRow> rows;
    TextPool pool;
    QStringList messages;    // the file's messages, then the readings not taken
    QByteArray journalLine;  // the journal's record of the rows joining the log
};

// Runs off the interface thread: it has its own reduction. The file's
// readings are let go as they become rows.
LogFileRows RowsOfFile(series::FileReadings file, const convert::FormatSettings& format);

// Rows given by their inputs (a comment, compass and mark too), reduced
// and kept as a file's rows are, with their journal line.
LogFileRows RowsOfInputs(const std::vector<LogRow>& rows, const convert::FormatSettings& format);

// A reading's values as the form's fields would be typed: shortest decimal
// text that reads back to the same number, in the form's separator. Empty
// hours when the offset is not a whole number (the form's field takes
// whole hours).
LogInputs InputsOfValues(const convert::ReadingValues& values, const convert::FormatSettings& format);
