#include "python/CommandLine.h"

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
    // Python strings are Unicode: a file name's bytes are its UTF-8.
    return series::SeriesOptionsOf(parser, [](const QString& text) { return text.toStdString(); });
}

}  // namespace umbrant_python
