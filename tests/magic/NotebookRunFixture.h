#pragma once
// A run of umbrant-series --magic on a notebook given on standard input (or
// on the files of options.inputs), its tables read back.

#include "../series/SeriesTestSupport.h"

#include "magic/MagicTables.h"

#include <string>
#include <string_view>

namespace testing_support {

class NotebookRun : public ScratchFolderTest {
protected:
    SeriesOutput Run(const std::string& notebook, series::RunOptions options) {
        options.magic = Path("magic");
        output_ = RunSeriesOn(notebook, options);
        samples_ = magic::ParseTable(Slurp(Path("magic/samples.txt")));
        sites_ = magic::ParseTable(Slurp(Path("magic/sites.txt")));
        locations_ = magic::ParseTable(Slurp(Path("magic/locations.txt")));
        return output_;
    }

    static series::RunOptions Offset(const char* utcOffset) {
        series::RunOptions options;
        options.quantities.utcOffset = utcOffset;
        return options;
    }

    // The value of the sample's row whose method codes end in code.
    std::string RowValue(const std::string& sample, const std::string& code, std::string_view column) const {
        for (std::size_t i = 0; i < samples_.records.size(); ++i) {
            const std::string codes = samples_.Value(i, "method_codes");
            if (samples_.Value(i, "sample") == sample && codes.ends_with(code) &&
                (codes.size() == code.size() || codes[codes.size() - code.size() - 1] == ':')) {
                return samples_.Value(i, column);
            }
        }
        return "(no " + code + " row)";
    }

    SeriesOutput output_;
    magic::ParsedTable samples_, sites_, locations_;
};

inline double Number(const std::string& text) { return std::stod(text); }

}  // namespace testing_support
