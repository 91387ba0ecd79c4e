/*
 * Turns changes to the reading log into lists of strings, and carries such a list out again on a
 * log. The first string names the kind of change and the rest are its values, in an order that the
 * writing functions and Apply must share. Row numbers depend on the changes made before, so
 * records have to be applied in the order they were made.
 */
#include "window/LogChanges.h"

namespace logchanges {
namespace {

constexpr int kInputFields = 8;

// The order here must match InputsAt, which reads the fields back by position alone.
void AppendInputs(QStringList& record, const LogInputs& in) {
    record << in.longitude << in.latitude << in.hoursToGmt << in.year << in.month << in.day << in.time
           << in.shadowAngle;
}

// Needs eight strings from at onwards; it checks nothing itself, so Apply tests the record's size
// before calling it.
LogInputs InputsAt(const QStringList& record, qsizetype at) {
    return {record[at],     record[at + 1], record[at + 2], record[at + 3],
            record[at + 4], record[at + 5], record[at + 6], record[at + 7]};
}

// A whole number of the record, from 0 to most.
bool Number(const QString& text, int most, int& value) {
    // Text that is not an integer fails through ok. With most at -1, as for a row of an empty log,
    // no value passes.
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 0 && value <= most;
}

}  // namespace

QStringList Added(const LogInputs& inputs) {
    QStringList record{QStringLiteral("add")};
    AppendInputs(record, inputs);
    return record;
}

QStringList NewSeries() { return {QStringLiteral("series")}; }

// The column goes in by name, not by number; Apply takes back only "comment" and "compass".
QStringList Edited(int row, int column, const QString& value) {
    return {QStringLiteral("edit"), QString::number(row), QString::fromLatin1(ReadingLog::ColumnName(column)), value};
}

QStringList Taken(const std::vector<int>& rows) {
    QStringList record{QStringLiteral("delete")};
    for (const int row : rows) {
        record << QString::number(row);
    }
    return record;
}

// Twelve strings a row: position, eight inputs, comment, compass and the new-series flag, which
// comes last here but first in FileRows.
QStringList PutBack(const std::vector<std::pair<int, LogRow>>& rows) {
    QStringList record{QStringLiteral("restore")};
    for (const auto& [at, row] : rows) {
        record << QString::number(at);
        AppendInputs(record, row.inputs);
        record << row.comment << row.compass << (row.newSeries ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return record;
}

QStringList FileRows(const std::vector<LogRow>& rows) {
    QStringList record{QStringLiteral("file")};
    for (const LogRow& row : rows) {
        record << (row.newSeries ? QStringLiteral("1") : QStringLiteral("0"));
        AppendInputs(record, row.inputs);
        record << row.comment << row.compass << row.fileNote;
    }
    return record;
}

// Returns false for a record it can't use. Rows and positions are read and checked before the log
// is touched, so a bad number halfway through a record leaves the log as it was.
bool Apply(ReadingLog& log, const QStringList& record) {
    if (record.isEmpty()) {
        return false;
    }
    const QString& kind = record.front();
    if (kind == QStringLiteral("add") && record.size() == 1 + kInputFields) {
        log.Append(InputsAt(record, 1));
        return true;
    }
    if (kind == QStringLiteral("series") && record.size() == 1) {
        log.StartNewSeries();
        return true;
    }
    if (kind == QStringLiteral("edit") && record.size() == 4) {
        int row = 0;
        // Any other column name becomes -1 and is refused before setData is reached.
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
            if (!Number(record[i], log.rowCount() - 1, row)) {
                return false;
            }
            rows.push_back(row);
        }
        log.TakeRows(rows);
        return true;
    }
    // 1 + 8 + 3 = 12, so a record of two rows has 25 strings with its kind, and (25 - 1) % 12 is
    // 0. A cut-off record fails this test, which keeps the indexing below in range.
    constexpr int kRowFields = 1 + kInputFields + 3;
    if (kind == QStringLiteral("restore") && (record.size() - 1) % kRowFields == 0) {
        std::vector<std::pair<int, LogRow>> rows;
        // The highest position allowed, which is one past the last row. It grows with each row
        // read: in a log of 3 rows, positions 3 and then 4 are both accepted.
        int count = log.rowCount();
        for (qsizetype at = 1; at < record.size(); at += kRowFields) {
            int position = 0;
            if (!Number(record[at], count, position)) {
                return false;
            }
            LogRow row;
            row.inputs = InputsAt(record, at + 1);
            row.comment = record[at + 1 + kInputFields];
            row.compass = record[at + 2 + kInputFields];
            row.newSeries = record[at + 3 + kInputFields] == QStringLiteral("1");
            rows.emplace_back(position, std::move(row));
            ++count;
        }
        log.PutBack(rows);
        return true;
    }
    constexpr int kFileRowFields = 1 + kInputFields + 3;
    if (kind == QStringLiteral("file") && (record.size() - 1) % kFileRowFields == 0) {
        std::vector<LogRow> rows;
        rows.reserve(static_cast<std::size_t>((record.size() - 1) / kFileRowFields));
        for (qsizetype at = 1; at < record.size(); at += kFileRowFields) {
            LogRow row;
            row.newSeries = record[at] == QStringLiteral("1");
            row.inputs = InputsAt(record, at + 1);
            row.comment = record[at + 1 + kInputFields];
            row.compass = record[at + 2 + kInputFields];
            // Not in the record: the kind "file" itself implies it.
            row.fromFile = true;
            row.fileNote = record[at + 3 + kInputFields];
            rows.push_back(std::move(row));
        }
        log.AppendRows(std::move(rows));
        return true;
    }
    return false;
}

}  // namespace logchanges
