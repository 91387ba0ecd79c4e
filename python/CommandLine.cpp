#include "python/CommandLine.h"

#include "app/RawArguments.h"
#include "app/SeriesArguments.h"
#include "series/RunErrors.h"
#include "series/SafeText.h"

#include <QCommandLineParser>
#include <QStringList>

namespace umbrant_python {

series::RunOptions ParseArguments(const std::vector<std::string>& arguments) {
    QStringList words{QStringLiteral("umbrant-series")};
    for (const std::string& word : arguments) {
        words.push_back(QString::fromStdString(word));
    }
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    series::AddSeriesOptions(parser);
    if (!parser.parse(words)) {
        throw series::UsageError(series::Shown(parser.errorText().toStdString()));
    }
    // A file name's bytes as Python gave them (its UTF-8, or the bytes a
    // name that is no UTF-8 has, given back by surrogateescape).
    const series::RawArguments raw(std::vector<std::string_view>(arguments.begin(), arguments.end()));
    return series::SeriesOptionsOf(parser, raw.FileNames());
}

}  // namespace umbrant_python
