#pragma once
// One row of the window's log reduced as umbrant-series reduces a line of
// the same inputs: its answers as umbrant-series writes them.

#include "window/log/LogRow.h"

#include "convert/FormatSettings.h"
#include "series/CsvReader.h"
#include "series/RowReduction.h"

class LogRowReducer {
public:
    explicit LogRowReducer(const convert::FormatSettings& format);

    // Fills row's series-independent answers from its inputs, comment and
    // compass.
    void Reduce(LogRow& row);
    // The reduction of inputs with a compass text, as umbrant-series reduces
    // a line of them (valid until the next reduction).
    const series::RowResult& Reduced(const LogInputs& inputs, const QString& compass);
    // Fills row's answers from a reduction as umbrant-series writes them.
    void Fill(LogRow& row, const series::RowResult& result) const;

private:
    series::TextForms forms_;
    series::RowReducer reducer_;
    series::CsvRecord record_;
    series::RowResult result_;
};
