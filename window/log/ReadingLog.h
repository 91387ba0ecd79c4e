#pragma once
// The rows of the window's log: each answer the calculation showed, with
// its inputs as typed and what umbrant-series writes for that reading
// (azimuth, altitude, y, utc, note; with a compass bearing, declination and
// model_declination), reduced by the same code. A row starts a new series
// when its place, date or hours to GMT differ from the row before, or when
// a new series was asked for. The comment and compass cells can be edited.

#include "convert/FormatSettings.h"
#include "check/SeriesCheck.h"
#include "window/log/LogRow.h"
#include "window/log/LogStore.h"

#include <QAbstractTableModel>

class LogRowReducer;
#include <QString>

#include <memory>
#include <vector>

class ReadingLog : public QAbstractTableModel {
    Q_OBJECT

public:
    // The columns, named as umbrant-series names them.
    enum Column {
        Series, Longitude, Latitude, HoursToGmt, Date, Time, ShadowAngle, Comment, Compass,
        Azimuth, Altitude, Y, Utc, Declination, ModelDeclination, Note, ColumnCount,
    };
    static const char* ColumnName(int column);

    // format: the form's decimal separator and designators, as its fields read.
    explicit ReadingLog(const convert::FormatSettings& format, QObject* parent = nullptr);
    ~ReadingLog() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The comment and the compass bearing; the row is reduced again.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A row for an answer; its series and answers are filled in. newSeries:
    // the row begins a series of its own; without it, the mark of
    // StartNewSeries (which it then clears).
    void Append(const LogInputs& inputs, bool newSeries);
    void Append(const LogInputs& inputs) { Append(inputs, newSeriesNext_); }
    // Rows at the end (of an opened file): each reduced unless it was.
    void AppendRows(std::vector<LogRow> rows);
    // Rows kept as the log keeps them (an opened file's, made off the
    // interface thread with a pool of their own) at the end.
    void AppendStored(std::vector<StoredRow> rows, const TextPool& pool);
    // The next row starts a new series (a new mark), or no longer does.
    void StartNewSeries() { newSeriesNext_ = true; }
    void SetNewSeriesNext(bool next) { newSeriesNext_ = next; }
    bool NewSeriesNext() const { return newSeriesNext_; }

    const QString& DecimalSeparator() const { return format_.decimalSeparator; }
    // A row with every text the table shows, made from what the log keeps.
    LogRow Row(int row) const;
    // Only its inputs, comment, compass, marks and file's note: what the
    // journal and putting it back need.
    LogRow RowInputs(int row) const { return InputsOf(Stored(row), pool_); }
    int SeriesOf(int row) const { return Stored(row).series; }
    bool BeginsSeries(int row) const { return Stored(row).newSeries; }
    // The mark that row begins a series of its own, set or taken away.
    void SetBeginsSeries(int row, bool begins);
    // Rows first to first + count - 1 as the log keeps them, their texts in Pool().
    std::vector<StoredRow> StoredRange(int first, int count) const {
        return {rows_.begin() + first, rows_.begin() + first + count};
    }
    const TextPool& Pool() const { return pool_; }
    std::uint64_t StampOf(int row) const { return Stored(row).stamp; }

    // Rows out and back, for deletion and its undo: the rows taken, each
    // with its position, in order; put back where they were (and reduced
    // again, so a row needs only its inputs, comment, compass and mark).
    // Every row's series is numbered again before any signal says what
    // changed: one signal for each run of neighbouring rows, then the
    // series cells of the rows whose number changed.
    void TakeRows(std::vector<int> rows);
    void PutBack(const std::vector<std::pair<int, LogRow>>& rows);
    // Whether PutBack can put these rows back, each position within the
    // rows there by then.
    bool CanPutBack(const std::vector<std::pair<int, LogRow>>& rows) const;

    // The rows as umbrant-series writes them, a header line first, fields
    // separated by delimiter (tab for the clipboard, "," for a file): the
    // compass columns only when a row has a bearing. Every row when rows is
    // empty.
    QString RowsText(std::vector<int> rows, char delimiter = '\t') const;

    // Each series of the rows (every row when rows is empty) checked as
    // umbrant-series --summary checks the same rows given as RowsText: by
    // their Ys, or by their declinations when a row has a compass bearing;
    // lines counted as in that text (its header line 1).
    std::vector<series::SeriesReport> Reports(std::vector<int> rows = {}) const;

    // The series of rows first to last (one series) checked as Reports
    // checks it among every row of the log, by declinations when any row of
    // the log has a bearing; its lines are the table's rows (from 1), as the
    // window names them.
    series::SeriesReport ReportOfRows(int first, int last, bool declinations) const;
    bool AnyCompass() const;

    // The reports as umbrant-series --summary writes them, a header first.
    QString SummaryText(std::vector<int> rows = {}, char delimiter = '\t') const;

private:
    const StoredRow& Stored(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // row reduced from its inputs and compass, kept; its series and stamp as given.
    StoredRow Store(const LogRow& row);
    static QVariant Cell(const LogRow& row, int column);
    std::vector<int> Chosen(std::vector<int> rows) const;  // sorted, each once; every row when none
    bool AnyCompass(const std::vector<int>& rows) const;
    // The series of rows from this one on; the rows whose number changed.
    std::vector<int> Renumber(int from);
    // Their series cells changed, said after the rows' own signal.
    void SayRenumbered(const std::vector<int>& rows);
    void Stamp(StoredRow& row) { row.stamp = ++lastStamp_; }

    std::unique_ptr<LogRowReducer> reducer_;
    convert::FormatSettings format_;
    std::vector<StoredRow> rows_;
    TextPool pool_;
    bool newSeriesNext_ = false;
    std::uint64_t lastStamp_ = 0;
};
