// Runs the window's calculation on every row of a file of readings as
// umbrant_series_rows writes them: the eight field texts of a row (the
// header skipped) are split at the commas and handed to
// convert::RunCalculation in the C locale's formats. The baseline the
// companion's cost per row is counted against: under callgrind with
// --toggle-collect=convert::RunCalculation* only the run itself counts.
//   umbrant_calculation_rows FILE

#include "convert/Calculation.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: umbrant_calculation_rows FILE\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::string line;
    std::getline(in, line);  // the header
    const convert::FormatSettings settings;
    convert::FieldTexts texts;
    long long answers = 0;
    while (std::getline(in, line)) {
        std::size_t start = 0;
        for (int i = 0; i < convert::kFieldCount; ++i) {
            const std::size_t end = std::min(line.find(',', start), line.size());
            texts[static_cast<std::size_t>(i)] = QString::fromLatin1(line.data() + start,
                                                                     static_cast<qsizetype>(end - start));
            start = end + 1;
        }
        const convert::CalculationResult result = convert::RunCalculation(texts, settings);
        answers += result.outcome == convert::CalculationResult::Outcome::Answer ? 1 : 0;
    }
    std::printf("%lld answers\n", answers);
    return 0;
}
