// The journal of the window's log read back from fuzzed lines, as a window
// that died left them: never a crash; a record read and written again
// reads as the same record; a record that does not fit the log leaves the
// log as it was; and the log after it copies and checks.

#include "FuzzSupport.h"

#include "window/log/LogChanges.h"
#include "window/log/LogJournal.h"
#include "window/log/ReadingLog.h"

#include <QByteArray>

namespace {

QString text;

void Require(bool holds, const char* what) { fuzz::Check(holds, what, text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    text = fuzz::TextOf(data, size);
    ReadingLog log(fuzz::SettingsFor(data[0]));
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    qsizetype start = 0;
    int records = 0;
    while (start < bytes.size() && records < 64) {
        const qsizetype end = bytes.indexOf('\n', start);
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, (end < 0 ? bytes.size() : end + 1) - start);
        start += line.size();
        const std::optional<QStringList> record = LogJournal::RecordOf(line);
        if (!record) {
            continue;
        }
        ++records;
        Require(LogJournal::RecordOf(LogJournal::LineOf(*record)) == record,
                "a record written again reads as the same record");
        const QString before = log.RowsText({});
        if (!logchanges::Apply(log, *record)) {
            Require(log.RowsText({}) == before, "a record that does not fit leaves the log as it was");
        }
        Require(log.rowCount() < 100000, "a few lines make no more than a few rows");
    }
    // Whatever the log became, it copies and is checked.
    const QString rows = log.RowsText({});
    Require(rows.count(QLatin1Char('\n')) >= log.rowCount() + 1, "a line for the header and each row");
    log.SummaryText();
    return 0;
}
