/*
 * Keeps the window's readings as compact rows and serves them as a table model, as delimited text
 * and as series reports. New or changed inputs pass through the reducer into a StoredRow whose
 * texts live in the pool; a full LogRow is built again when its texts are wanted. Series numbers
 * depend on the rows before, so a change of rows is followed by Renumber from the first place
 * touched. That happens between Qt's begin and end calls, so views never read old numbers; changed
 * cells further down are announced afterwards.
 */
#include "window/log/ReadingLog.h"

#include "window/log/LogRowReducer.h"

#include "check/SeriesSummary.h"
#include "series/CsvWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kColumnNames[] = {
    "series", "longitude", "latitude", "hours_to_gmt", "date",      "time",
    "shadow_angle", "comment", "compass", "azimuth", "altitude", "y",
    "utc", "declination", "model_declination", "note",
};
// The names are looked up by Column value. This catches a column added in one place alone, but not
// two names in the wrong order.
static_assert(std::size(kColumnNames) == ReadingLog::ColumnCount);

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Compares the converted values and not the typed texts, so one place written in two ways stays in
// one series. Time and shadow angle are left out, as they differ within a series.
bool SamePlaceAndDay(const convert::ReadingValues& a, const convert::ReadingValues& b) {
    return a.longitude == b.longitude && a.latitude == b.latitude && a.hoursToGmt == b.hoursToGmt &&
           a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

const char* ReadingLog::ColumnName(int column) { return kColumnNames[column]; }

ReadingLog::ReadingLog(const convert::FormatSettings& format, QObject* parent)
    : QAbstractTableModel(parent), reducer_(std::make_unique<LogRowReducer>(format)), format_(format) {}

// Defined here because the unique_ptr needs the complete LogRowReducer to delete it, and the
// header merely declares that class.
ReadingLog::~ReadingLog() = default;

int ReadingLog::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReadingLog::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

LogRow ReadingLog::Row(int row) const {
    const StoredRow& stored = Stored(row);
    LogRow r = InputsOf(stored, pool_);
    // The stored numbers become texts again through the reducer, with no second reduction.
    reducer_->Fill(r, ResultOf(stored, pool_));
    return r;
}

QVariant ReadingLog::Cell(const LogRow& r, int column) {
    switch (column) {
    case Series: return r.series;
    case Longitude: return r.inputs.longitude;
    case Latitude: return r.inputs.latitude;
    case HoursToGmt: return r.inputs.hoursToGmt;
    case Date: return r.date;
    case Time: return r.inputs.time;
    case ShadowAngle: return r.inputs.shadowAngle;
    case Comment: return r.comment;
    case Compass: return r.compass;
    case Azimuth: return r.azimuth;
    case Altitude: return r.altitude;
    case Y: return r.y;
    case Utc: return r.utc;
    case Declination: return r.declination;
    case ModelDeclination: return r.modelDeclination;
    case Note: return r.note;
    default: return {};
    }
}

QVariant ReadingLog::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    const StoredRow& stored = Stored(index.row());
    switch (index.column()) {
    // These three cells come straight from the stored row. The others cost a whole LogRow for each
    // call, so a column that can be read directly is better added here.
    case Series: return stored.series;
    case Comment: return pool_.Text(stored.comment);
    case Compass: return pool_.Text(stored.compass);
    default: return Cell(Row(index.row()), index.column());
    }
}

QVariant ReadingLog::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    return section < ColumnCount ? QVariant(QString::fromLatin1(kColumnNames[section])) : QVariant();
}

Qt::ItemFlags ReadingLog::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.column() == Comment || index.column() == Compass ? flags | Qt::ItemIsEditable : flags;
}

bool ReadingLog::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || (index.column() != Comment && index.column() != Compass)) {
        return false;
    }
    const int at = index.row();
    StoredRow& stored = rows_[static_cast<std::size_t>(at)];
    if (index.column() == Comment) {
        // A comment names the reading and changes none of its answers.
        stored.comment = pool_.Id(value.toString());
        emit dataChanged(index, index);
        return true;
    }
    // A new bearing changes the answers, so the row is rebuilt from its inputs and reduced as a
    // new one would be. The old answers are not carried over.
    LogRow row = InputsOf(stored, pool_);
    row.fromFile = false;  // the note is the log's own from now on
    row.compass = value.toString();
    stored = Store(row);
    // A fresh stamp tells whoever remembered StampOf that the answers are no longer the same ones.
    // An edited comment keeps its stamp.
    Stamp(stored);
    // Relies on the order of Column: the answers and the note all come after Compass. A computed
    // column placed before it would not be redrawn.
    emit dataChanged(this->index(at, Compass), this->index(at, ColumnCount - 1));
    return true;
}

StoredRow ReadingLog::Store(const LogRow& row) {
    return StoreRow(row, reducer_->Reduced(row.inputs, row.compass), pool_);
}

void ReadingLog::Append(const LogInputs& inputs, bool newSeries) {
    LogRow row;
    row.inputs = inputs;
    row.newSeries = newSeries;
    // The mark serves one row and is cleared whichever overload was called, even when the caller
    // passed its own newSeries.
    newSeriesNext_ = false;
    StoredRow stored = Store(row);
    Stamp(stored);
    const int at = static_cast<int>(rows_.size());
    beginInsertRows({}, at, at);
    rows_.push_back(stored);
    Renumber(at);  // a row at the end changes no other row's series
    endInsertRows();
}

void ReadingLog::AppendRows(std::vector<LogRow> rows) {
    std::vector<StoredRow> stored;
    stored.reserve(rows.size());
    for (const LogRow& row : rows) {
        // A row that brings its result is stored with it, which spares a second reduction. Both
        // ways put the texts into the log's own pool, so AppendStored has no numbers to translate.
        stored.push_back(row.reduced ? StoreRow(row, row.result, pool_) : Store(row));
    }
    AppendStored(std::move(stored), pool_);
}

void ReadingLog::AppendStored(std::vector<StoredRow> rows, const TextPool& pool) {
    if (rows.empty()) {
        return;
    }
    // A text's number has a meaning in its own pool alone. Rows from another pool would show wrong
    // texts, or reach past the end, if they were kept without this step.
    if (&pool != &pool_) {
        MovePool(rows, pool, pool_);
    }
    for (StoredRow& row : rows) {
        // Stamps are given by this log, in rising order; those the rows came with are replaced.
        Stamp(row);
    }
    const int at = rowCount();
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    Renumber(at);
    endInsertRows();
}

void ReadingLog::SetBeginsSeries(int row, bool begins) {
    rows_[static_cast<std::size_t>(row)].newSeries = begins;
    // Taking the mark away need not join the row to the one before: another place, date or hours
    // to GMT still separates them. Row 0 is series 1 either way.
    SayRenumbered(Renumber(row));
}

// Counts on the rows before from being numbered correctly, and goes on to the end because one new
// series shifts the later ones. With series 1, 1, 2, 2 and a mark set on row 1, the numbers become
// 1, 2, 3, 3 and rows 1, 2 and 3 are returned. It emits nothing, since callers may be in the
// middle of an insertion or removal.
std::vector<int> ReadingLog::Renumber(int from) {
    std::vector<int> changed;
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < rows_.size(); ++i) {
        StoredRow& r = rows_[i];
        const int before = r.series;
        r.series = i == 0 ? 1
                   : r.newSeries || !SamePlaceAndDay(rows_[i - 1].values, r.values) ? rows_[i - 1].series + 1
                                                                                    : rows_[i - 1].series;
        if (r.series != before) {
            changed.push_back(static_cast<int>(i));
        }
    }
    return changed;
}

// Needs the rows ascending, as Renumber returns them. Rows 3, 4 and 7 give two signals, one for 3
// to 4 and one for 7.
void ReadingLog::SayRenumbered(const std::vector<int>& rows) {
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) {
            ++end;
        }
        emit dataChanged(index(rows[begin], Series), index(rows[end - 1], Series));
        begin = end;
    }
}

void ReadingLog::TakeRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int row) { return row < 0 || row >= rowCount(); }),
               rows.end());
    // Runs of neighbouring rows go at once, the last run first.
    for (std::size_t end = rows.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1) {
            --begin;
        }
        const int first = rows[begin], last = rows[end - 1];
        beginRemoveRows({}, first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        // Numbered before endRemoveRows, when views may read the rows again. The positions
        // returned are those after the removal, so their signal has to wait until it has ended.
        const std::vector<int> renumbered = Renumber(first);
        endRemoveRows();
        SayRenumbered(renumbered);
        end = begin;
    }
}

bool ReadingLog::CanPutBack(const std::vector<std::pair<int, LogRow>>& rows) const {
    qsizetype count = rowCount();
    for (const auto& entry : rows) {
        // A position equal to the count means the end, and each row put back makes room for the
        // next. With two rows in the log, positions 2 then 3 are accepted, but 3 then 2 are
        // refused at the first.
        if (entry.first < 0 || entry.first > count) {
            return false;
        }
        ++count;
    }
    return true;
}

void ReadingLog::PutBack(const std::vector<std::pair<int, LogRow>>& rows) {
    // Runs of rows going back to neighbouring places, each run at once.
    for (std::size_t begin = 0; begin < rows.size();) {
        // Positions are those of the finished log, so the runs go in from the front, the reverse
        // of TakeRows. A position outside the log is moved to its nearest end.
        const int first = std::clamp(rows[begin].first, 0, rowCount());
        std::size_t end = begin + 1;
        while (end < rows.size() && rows[end].first == rows[end - 1].first + 1) {
            ++end;
        }
        std::vector<StoredRow> run;
        run.reserve(end - begin);
        for (std::size_t k = begin; k < end; ++k) {
            // Rows from the journal come without their answers: reduced again.
            StoredRow stored = Store(rows[k].second);
            // Series numbers start at 1, so with 0 Renumber counts each row of the run as changed.
            stored.series = 0;
            Stamp(stored);
            run.push_back(stored);
        }
        const int last = first + static_cast<int>(run.size()) - 1;
        beginInsertRows({}, first, last);
        rows_.insert(rows_.begin() + first, run.begin(), run.end());
        std::vector<int> renumbered = Renumber(first);
        endInsertRows();
        // The insertion already makes views read the new rows, so just the older rows below whose
        // number moved are announced.
        renumbered.erase(std::remove_if(renumbered.begin(), renumbered.end(),
                                        [first, last](int row) { return row >= first && row <= last; }),
                         renumbered.end());
        SayRenumbered(renumbered);
        begin = end;
    }
}

// An empty list stands for the whole log, so a caller with nothing selected gets all rows.
// Positions are not checked against the log; they must be valid. A list that has been through here
// comes out unchanged, which lets SummaryText pass its own on to Reports.
std::vector<int> ReadingLog::Chosen(std::vector<int> rows) const {
    if (rows.empty()) {
        for (int i = 0; i < rowCount(); ++i) {
            rows.push_back(i);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool ReadingLog::AnyCompass(const std::vector<int>& rows) const {
    // Counts a compass cell with anything typed in it, whether or not a bearing could be read from
    // it.
    return std::any_of(rows.begin(), rows.end(), [this](int i) { return Stored(i).compassTyped; });
}

bool ReadingLog::AnyCompass() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const StoredRow& r) { return r.compassTyped; });
}

namespace {

// umbrant-series' rule for the series of a file, with or without a compass column.
series::RejectionRule RuleFor(bool declinations) {
    series::RejectionRule rule;
    // Without declinations the rule keeps its own default tolerance.
    rule.toleranceDegrees = declinations ? series::kDeclinationToleranceDegrees : rule.toleranceDegrees;
    return rule;
}

// The series collected, checked as umbrant-series checks it; the log keeps
// no rows to write, so none are given back.
series::SeriesReport Checked(series::SeriesCollector& collector, bool declinations,
                             const convert::FormatSettings& format) {
    return collector.Finish(RuleFor(declinations), series::OffsetSource::HoursToGmt, format,
                            [](std::string_view, const std::string&, std::string_view) {});
}

}  // namespace

series::SeriesReport ReadingLog::ReportOfRows(int first, int last, bool declinations) const {
    series::SeriesCollector collector;
    collector.Begin({}, std::to_string(SeriesOf(first)), declinations);
    for (int i = first; i <= last; ++i) {
        collector.Add(static_cast<std::int64_t>(i) + 1, ResultOf(Stored(i), pool_), {}, {});
    }
    series::SeriesReport report = Checked(collector, declinations, format_);
    report.tableRows = true;
    return report;
}

std::vector<series::SeriesReport> ReadingLog::Reports(std::vector<int> rows) const {
    rows = Chosen(std::move(rows));
    // Decided once for all chosen rows: a single compass cell makes each of the series be checked
    // by declinations, even those without one.
    const bool declinations = AnyCompass(rows);
    std::vector<series::SeriesReport> reports;
    series::SeriesCollector collector;
    const auto finish = [&] {
        if (!collector.Empty()) {
            reports.push_back(Checked(collector, declinations, format_));
        }
    };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const StoredRow& r = Stored(rows[k]);
        // Compared with the previous chosen row, not the previous row of the log, so a gap in the
        // selection does not split a series. On the first row finish finds the collector empty and
        // adds no report.
        if (k == 0 || r.series != SeriesOf(rows[k - 1])) {
            finish();
            collector.Begin("log", std::to_string(r.series), declinations);
        }
        collector.Add(static_cast<std::int64_t>(k) + 2, ResultOf(r, pool_), {}, {});
    }
    finish();
    return reports;
}

QString ReadingLog::SummaryText(std::vector<int> rows, char delimiter) const {
    rows = Chosen(std::move(rows));
    const std::vector<series::SeriesReport> reports = Reports(rows);
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&data, &size);
    {
        // The block ends the writer's life before its stream is closed.
        series::CsvWriter writer(memory, delimiter, "the summary");
        series::WriteSummaryHeader(writer, AnyCompass(rows));
        for (const series::SeriesReport& report : reports) {
            series::WriteSummaryRecord(writer, report, format_.decimalSeparator.toStdString());
        }
    }
    std::fclose(memory);
    // The buffer's address and size are settled once the stream is closed, so they are read after
    // that. The buffer then belongs to this method and is freed after the copy.
    const QString text = QString::fromUtf8(data, static_cast<qsizetype>(size));
    std::free(data);
    return text;
}

QString ReadingLog::RowsText(std::vector<int> rows, char delimiter) const {
    rows = Chosen(std::move(rows));
    const bool compass = AnyCompass(rows);
    std::vector<int> columns;
    for (int c = 0; c < ColumnCount; ++c) {
        // Without a compass cell the three compass columns are dropped, which leaves 13 of the 16.
        // The list is used for the header and the rows alike, so both keep the same fields.
        if (compass || (c != Compass && c != Declination && c != ModelDeclination)) {
            columns.push_back(c);
        }
    }
    std::string text;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        text += k == 0 ? "" : std::string(1, delimiter);
        text += kColumnNames[columns[k]];
    }
    text += '\n';
    for (const int i : rows) {
        // Built once for the line, as its texts serve all the cells.
        const LogRow row = Row(i);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0) {
                text += delimiter;
            }
            series::AppendCsvField(text, Cell(row, columns[k]).toString().toStdString(), delimiter);
        }
        text += '\n';
    }
    return FromUtf8(text);
}
