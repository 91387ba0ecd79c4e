// The log made again from its journal: every change replayed gives the log
// as it was, after a window killed outright too.

#include "window/log/LogChanges.h"
#include "window/log/LogJournal.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

LogInputs Reading(const char* shadow, const char* time, const char* day = "21") {
    return {QStringLiteral("237.8"), QStringLiteral("37.45"), QStringLiteral("7"), QStringLiteral("2001"),
            QStringLiteral("6"),     QString::fromLatin1(day), QString::fromLatin1(time),
            QString::fromLatin1(shadow)};
}

// A log changed as a person would change it, each change recorded.
std::vector<QStringList> Session(ReadingLog& log) {
    std::vector<QStringList> records;
    const auto change = [&](const QStringList& record) {
        records.push_back(record);
        EXPECT_TRUE(logchanges::Apply(log, record)) << record.join(QLatin1Char('|')).toStdString();
    };
    change(logchanges::Added(Reading("45", "10.30.0"), false));
    change(logchanges::Added(Reading("300", "10.31.0"), false));
    change(logchanges::Edited(1, ReadingLog::Comment, QStringLiteral("ridge\tnorth")));
    change(logchanges::Edited(0, ReadingLog::Compass, QStringLiteral("40")));
    change(logchanges::NewSeries());
    change(logchanges::Added(Reading("46", "10.40.0"), true));
    change(logchanges::Added(Reading("47", "10.45.0", "22"), false));
    const std::vector<std::pair<int, LogRow>> taken{{1, log.RowInputs(1)}, {2, log.RowInputs(2)}};
    log.TakeRows({1, 2});
    records.push_back(logchanges::Taken({1, 2}));
    change(logchanges::PutBack(taken));  // Ctrl+Z
    change(logchanges::Taken({3}));        // Delete
    return records;
}

TEST(LogChanges, TheJournalsRecordsMakeTheSameLog) {
    ReadingLog live(convert::FormatSettings{});
    const std::vector<QStringList> records = Session(live);
    ASSERT_EQ(live.rowCount(), 3);
    EXPECT_EQ(live.Row(1).comment, QStringLiteral("ridge\tnorth"));
    EXPECT_EQ(live.Row(2).series, 2);  // the mark stayed with its row
    ReadingLog replayed(convert::FormatSettings{});
    for (const QStringList& record : records) {
        ASSERT_TRUE(logchanges::Apply(replayed, record));
    }
    EXPECT_EQ(replayed.RowsText({}), live.RowsText({}));
    // Every prefix is a log as it was.
    ReadingLog prefix(convert::FormatSettings{});
    for (std::size_t i = 0; i < 4; ++i) {
        logchanges::Apply(prefix, records[i]);
    }
    EXPECT_EQ(prefix.rowCount(), 2);
    EXPECT_EQ(prefix.Row(0).compass, QStringLiteral("40"));
}

TEST(LogChanges, RecordsThatDoNotFitChangeNothing) {
    ReadingLog log(convert::FormatSettings{});
    logchanges::Apply(log, logchanges::Added(Reading("45", "10.30.0"), false));
    const QString before = log.RowsText({});
    const QStringList bad[] = {
        {},
        {QStringLiteral("add"), QStringLiteral("1")},
        {QStringLiteral("edit"), QStringLiteral("5"), QStringLiteral("comment"), QStringLiteral("x")},
        {QStringLiteral("edit"), QStringLiteral("0"), QStringLiteral("y"), QStringLiteral("1")},
        {QStringLiteral("delete"), QStringLiteral("1")},
        {QStringLiteral("restore"), QStringLiteral("9")},
        {QStringLiteral("rename")},
        // A flag that is neither 1 nor 0, and a row put back past the end.
        logchanges::Added(Reading("45", "10.30.0"), false).replaceInStrings(QRegularExpression(QStringLiteral("^0$")),
                                                                          QStringLiteral("2")),
        {QStringLiteral("series"), QStringLiteral("yes")},
        logchanges::PutBack({{5, [] {
                                   LogRow row;
                                   row.inputs = Reading("45", "10.30.0");
                                   return row;
                               }()}}),
    };
    for (const QStringList& record : bad) {
        EXPECT_FALSE(logchanges::Apply(log, record)) << record.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(log.RowsText({}), before);
}

// A journal written before a row carried its own mark of a new series,
// and before a row put back carried its file's note, reads as it did.
TEST(LogChanges, RecordsOfAnOlderJournalReadAsTheyWere) {
    ReadingLog log(convert::FormatSettings{});
    QStringList oldAdd = logchanges::Added(Reading("45", "10.30.0"), false);
    oldAdd.removeLast();
    ASSERT_TRUE(logchanges::Apply(log, oldAdd));
    ASSERT_TRUE(logchanges::Apply(log, logchanges::NewSeries()));
    ASSERT_TRUE(logchanges::Apply(log, QStringList(oldAdd).replaceInStrings(QStringLiteral("10.30.0"), QStringLiteral("10.31.0"))));
    EXPECT_EQ(log.Row(1).series, 2);  // the mark went to the next row
    EXPECT_FALSE(log.NewSeriesNext());
    const QStringList oldRestore{QStringLiteral("restore"), QStringLiteral("1"), QStringLiteral("237.8"),
                                 QStringLiteral("37.45"),   QStringLiteral("7"), QStringLiteral("2001"),
                                 QStringLiteral("6"),       QStringLiteral("21"), QStringLiteral("10.32.0"),
                                 QStringLiteral("45"),      QStringLiteral("A2"), QString(), QStringLiteral("0")};
    ASSERT_TRUE(logchanges::Apply(log, oldRestore));
    ASSERT_EQ(log.rowCount(), 3);
    EXPECT_EQ(log.Row(1).comment, QStringLiteral("A2"));
    EXPECT_EQ(log.Row(1).series, 1);
    EXPECT_EQ(log.Row(2).series, 2);
}

// A file's record of thousands of rows, replayed a few thousand at a time,
// makes the log its rows make at once: the same rows and series across
// each joint, a series begun right at one.
TEST(LogChanges, AFileOfThousandsOfRowsReplaysAsItJoined) {
    std::vector<LogRow> rows;
    for (int i = 0; i < 5000; ++i) {
        LogRow row;
        row.inputs = Reading(i % 2 == 0 ? "45" : "46", "10.30.0", i < 3000 ? "21" : "22");
        row.newSeries = i == 0 || i == 4096;
        row.fromFile = true;
        rows.push_back(row);
    }
    ReadingLog joined(convert::FormatSettings{});
    joined.AppendRows(rows);
    ReadingLog replayed(convert::FormatSettings{});
    ASSERT_TRUE(logchanges::Apply(replayed, logchanges::FileRows(rows)));
    ASSERT_EQ(replayed.rowCount(), 5000);
    EXPECT_EQ(replayed.RowsText({}), joined.RowsText({}));
    EXPECT_EQ(replayed.SeriesOf(4095), 2);
    EXPECT_EQ(replayed.SeriesOf(4096), 3);
    // A bad flag on its last row: nothing of it joins.
    QStringList bad = logchanges::FileRows(rows);
    bad[bad.size() - 12] = QStringLiteral("x");
    ReadingLog untouched(convert::FormatSettings{});
    EXPECT_FALSE(logchanges::Apply(untouched, bad));
    EXPECT_EQ(untouched.rowCount(), 0);
}

// A mark of a new series set and taken back, as Ctrl+N and its undo journal it.
TEST(LogChanges, TheMarkOfANewSeriesIsSetAndTakenBack) {
    ReadingLog log(convert::FormatSettings{});
    ASSERT_TRUE(logchanges::Apply(log, logchanges::NewSeries(true)));
    EXPECT_TRUE(log.NewSeriesNext());
    ASSERT_TRUE(logchanges::Apply(log, logchanges::NewSeries(false)));
    EXPECT_FALSE(log.NewSeriesNext());
}

// A window killed outright mid-series: the next one has its rows.
TEST(LogChanges, AWindowKilledMidSeriesComesBackWithItsRows) {
    QTemporaryDir state;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LogJournal journal;
        ReadingLog log(convert::FormatSettings{});
        QString error;
        if (!journal.Open(state.path(), error)) {
            _exit(3);
        }
        for (const QStringList& record : {logchanges::Added(Reading("45", "10.30.0"), false),
                                          logchanges::Added(Reading("300", "10.30.0"), false),
                                          logchanges::Edited(0, ReadingLog::Comment, QStringLiteral("A1"))}) {
            // Written and flushed before the change shows.
            if (!journal.Append(record, error) || !logchanges::Apply(log, record)) {
                _exit(4);
            }
        }
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    LogJournal journal;
    QString error;
    ASSERT_TRUE(journal.Open(state.path(), error));
    ReadingLog log(convert::FormatSettings{});
    for (const QStringList& record : journal.Recovered()) {
        ASSERT_TRUE(logchanges::Apply(log, record));
    }
    ASSERT_EQ(log.rowCount(), 2);
    EXPECT_EQ(log.Row(0).comment, QStringLiteral("A1"));
    EXPECT_EQ(log.Row(1).y, QStringLiteral("310.6"));
}

}  // namespace
