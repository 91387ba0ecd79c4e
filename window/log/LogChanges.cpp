/*
 * Turns changes to the reading log into records, lists of strings whose first field names the kind
 * of change, and carries such records out on a log again. The builders fix the field order that
 * Apply and RestoredRows read back, so both sides must change together. Row numbers in a record
 * mean the log as it stood just before that change, so records have to be applied in the order
 * they were made. Apply returns false for a record that does not fit.
 */
#include "window/log/LogChanges.h"

#include "window/log/LogJournal.h"

#include <optional>
#include <utility>

namespace logchanges {
namespace {

constexpr int kInputFields = 8;

void AppendInputs(QStringList& record, const LogInputs& in) {
    record << in.longitude << in.latitude << in.hoursToGmt << in.year << in.month << in.day << in.time
           << in.shadowAngle;
}

// Reads eight fields from at without a bounds check; callers check the record's size first. The
// order must stay that of AppendInputs.
LogInputs InputsAt(const QStringList& record, qsizetype at) {
    return {record[at],     record[at + 1], record[at + 2], record[at + 3],
            record[at + 4], record[at + 5], record[at + 6], record[at + 7]};
}

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A flag of the record: "1" or "0", nothing else.
bool FlagOf(const QString& text, bool& on) {
    // The flag is overwritten even when the text is refused, so callers use it only after a true
    // result.
    on = text == QStringLiteral("1");
    return on || text == QStringLiteral("0");
}

// A whole number of the record, from 0 to most.
bool Number(const QString& text, int most, int& value) {
    // With most at -1, as rowCount() - 1 gives for an empty log, no number passes, so a record
    // naming a row is refused there.
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 0 && value <= most;
}

}  // namespace

QStringList Added(const LogInputs& inputs, bool newSeries) {
    QStringList record{QStringLiteral("add")};
    AppendInputs(record, inputs);
    record << Flag(newSeries);
    return record;
}

// True is written as the bare kind, without a flag; Apply reads a missing flag as true.
QStringList NewSeries(bool next) {
    return next ? QStringList{QStringLiteral("series")} : QStringList{QStringLiteral("series"), Flag(false)};
}

QStringList Marked(int row, bool begins) { return {QStringLiteral("mark"), QString::number(row), Flag(begins)}; }

QStringList Edited(int row, int column, const QString& value) {
    return {QStringLiteral("edit"), QString::number(row), QString::fromLatin1(ReadingLog::ColumnName(column)), value};
}

// All the rows are numbered as they stand before any is removed; Apply checks them against one row
// count and hands them over in a single call.
QStringList Taken(const std::vector<int>& rows) {
    QStringList record{QStringLiteral("delete")};
    for (const int row : rows) {
        record << QString::number(row);
    }
    return record;
}

QStringList PutBack(const std::vector<std::pair<int, LogRow>>& rows) {
    QStringList record{QStringLiteral("put back")};
    for (const auto& [at, row] : rows) {
        record << QString::number(at);
        AppendInputs(record, row.inputs);
        record << row.comment << row.compass << Flag(row.newSeries) << Flag(row.fromFile) << row.fileNote;
    }
    return record;
}

QStringList FileRows(const std::vector<LogRow>& rows) {
    QStringList record{QStringLiteral("file")};
    for (const LogRow& row : rows) {
        record << Flag(row.newSeries);
        AppendInputs(record, row.inputs);
        record << row.comment << row.compass << row.fileNote;
    }
    return record;
}

// The rows of a restore (oldRecord: of twelve fields a row, without the
// file's note), each position within the rows there by then.
std::optional<std::vector<std::pair<int, LogRow>>> RestoredRows(const ReadingLog& log, const QStringList& record,
                                                               bool oldRecord) {
    // Twelve fields a row in the old form, fourteen in the new, which adds the from-file flag and
    // the note. Two rows in the new form make 29 fields with the kind, and 28 divides by 14.
    const int fields = oldRecord ? 1 + kInputFields + 3 : 1 + kInputFields + 5;
    if ((record.size() - 1) % fields != 0) {
        return std::nullopt;
    }
    std::vector<std::pair<int, LogRow>> rows;
    int count = log.rowCount();
    for (qsizetype at = 1; at < record.size(); at += fields) {
        int position = 0;
        LogRow row;
        // A position equal to count puts the row at the end. Since count grows with each row, a
        // log of 3 rows takes the first at 0 to 3 and the second at 0 to 4.
        if (!Number(record[at], count, position) ||
            !FlagOf(record[at + 3 + kInputFields], row.newSeries) ||
            (!oldRecord && !FlagOf(record[at + 4 + kInputFields], row.fromFile))) {
            return std::nullopt;
        }
        row.inputs = InputsAt(record, at + 1);
        row.comment = record[at + 1 + kInputFields];
        row.compass = record[at + 2 + kInputFields];
        if (!oldRecord) {
            row.fileNote = record[at + 5 + kInputFields];
        }
        rows.emplace_back(position, std::move(row));
        ++count;
    }
    return rows;
}

// Writes the same fields in the same order as FileRows, but straight from the stored rows, looking
// each text up in the pool, so no full LogRow is built. The inputs go out in their stored order,
// which has to be the one InputsAt expects.
QByteArray FileRowsLine(const std::vector<StoredRow>& rows, const TextPool& pool) {
    LogJournal::LineBuilder line;
    line.Field(QStringLiteral("file"));
    for (const StoredRow& row : rows) {
        line.Field(Flag(row.newSeries));
        for (const std::uint32_t input : row.inputs) {
            line.Field(pool.Text(input));
        }
        line.Field(pool.Text(row.comment));
        line.Field(pool.Text(row.compass));
        line.Field(pool.Text(row.fileNote));
    }
    return line.Finish();
}

bool Apply(ReadingLog& log, const QStringList& record) {
    if (record.isEmpty()) {
        return false;
    }
    const QString& kind = record.front();
    if (kind == QStringLiteral("add") && (record.size() == 1 + kInputFields || record.size() == 2 + kInputFields)) {
        // A record of nine fields carries no flag and takes the log's own pending setting; the
        // tenth field, when there, replaces it.
        bool newSeries = log.NewSeriesNext();
        if (record.size() == 2 + kInputFields && !FlagOf(record.back(), newSeries)) {
            return false;
        }
        log.Append(InputsAt(record, 1), newSeries);
        return true;
    }
    if (kind == QStringLiteral("series") && record.size() <= 2) {
        bool next = true;
        if (record.size() == 2 && !FlagOf(record[1], next)) {
            return false;
        }
        log.SetNewSeriesNext(next);
        return true;
    }
    if (kind == QStringLiteral("mark") && record.size() == 3) {
        int row = 0;
        bool begins = false;
        if (!Number(record[1], log.rowCount() - 1, row) || !FlagOf(record[2], begins)) {
            return false;
        }
        log.SetBeginsSeries(row, begins);
        return true;
    }
    if (kind == QStringLiteral("edit") && record.size() == 4) {
        int row = 0;
        // Only these two columns can be edited by a record; another name gives -1 and is refused
        // before setData is reached.
        const int column = record[2] == QStringLiteral("comment")   ? ReadingLog::Comment
                           : record[2] == QStringLiteral("compass") ? ReadingLog::Compass
                                                                    : -1;
        return Number(record[1], log.rowCount() - 1, row) && column >= 0 &&
               log.setData(log.index(row, column), record[3]);
    }
    if (kind == QStringLiteral("delete")) {
        std::vector<int> rows;
        for (qsizetype i = 1; i < record.size(); ++i) {
            int row = 0;
            // One bad number refuses the whole record before TakeRows runs, so no row is removed.
            if (!Number(record[i], log.rowCount() - 1, row)) {
                return false;
            }
            rows.push_back(row);
        }
        log.TakeRows(rows);
        return true;
    }
    if (kind == QStringLiteral("put back") || kind == QStringLiteral("restore")) {
        // Both kinds are handled alike except for the row layout: "restore" marks the twelve-field
        // one.
        const auto rows = RestoredRows(log, record, kind == QStringLiteral("restore"));
        if (!rows) {
            return false;
        }
        log.PutBack(*rows);
        return true;
    }
    constexpr int kFileRowFields = 1 + kInputFields + 3;
    if (kind == QStringLiteral("file") && (record.size() - 1) % kFileRowFields == 0) {
        // Checked whole first: a record that does not fit changes nothing.
        for (qsizetype at = 1; at < record.size(); at += kFileRowFields) {
            bool flag = false;
            if (!FlagOf(record[at], flag)) {
                return false;
            }
        }
        // Then joined a few thousand rows at a time, so that a file of a
        // million rows is never held as a million full rows at once.
        constexpr std::size_t kRowsAtOnce = 4096;
        std::vector<LogRow> rows;
        for (qsizetype at = 1; at < record.size(); at += kFileRowFields) {
            LogRow row;
            // The result can be ignored because the first pass has already checked this flag.
            FlagOf(record[at], row.newSeries);
            row.inputs = InputsAt(record, at + 1);
            row.comment = record[at + 1 + kInputFields];
            row.compass = record[at + 2 + kInputFields];
            // The record has no field for this; its kind implies it.
            row.fromFile = true;
            row.fileNote = record[at + 3 + kInputFields];
            rows.push_back(std::move(row));
            if (rows.size() == kRowsAtOnce) {
                // exchange hands over the full batch and leaves rows empty for the next. A file of
                // 10000 rows goes in as 4096, 4096 and, after the loop, 1808.
                log.AppendRows(std::exchange(rows, {}));
            }
        }
        log.AppendRows(std::move(rows));
        return true;
    }
    return false;
}

}  // namespace logchanges
