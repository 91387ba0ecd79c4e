/*
 * Packs log rows into a compact form whose texts are numbers into a shared pool, and unpacks them
 * again. StoreRow takes a row with its reduction; ResultOf and InputsOf each give back one half. A
 * stored row means something only with the pool that numbered it, so rows that change pools must
 * go through MovePool.
 */
#include "window/log/LogStore.h"

#include <QHash>

// Number 0 is the empty text in every pool, which lets Id answer for empty text without a search.
TextPool::TextPool() : texts_{QString()} { ids_.insert(QString(), 0); }

std::uint32_t TextPool::Id(const QString& text) {
    if (text.isEmpty()) {
        return 0;
    }
    // Equal texts share one number, so a value repeated over many rows is held once.
    const auto it = ids_.constFind(text);
    if (it != ids_.constEnd()) {
        return *it;
    }
    const auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    ids_.insert(text, id);
    return id;
}

StoredRow StoreRow(const LogRow& row, const series::RowResult& result, TextPool& pool) {
    StoredRow s;
    const LogInputs& in = row.inputs;
    const QString* texts[] = {&in.longitude, &in.latitude, &in.hoursToGmt, &in.year,
                              &in.month,     &in.day,      &in.time,       &in.shadowAngle};
    for (std::size_t i = 0; i < s.inputs.size(); ++i) {
        s.inputs[i] = pool.Id(*texts[i]);
    }
    s.comment = pool.Id(row.comment);
    s.compass = pool.Id(row.compass);
    // Spaces alone do not count as typed, though the compass text itself is kept as it was.
    s.compassTyped = !row.compass.trimmed().isEmpty();
    s.fileNote = pool.Id(row.fileNote);
    s.note = pool.Id(QString::fromUtf8(result.note.data(), static_cast<qsizetype>(result.note.size())));
    s.series = row.series;
    s.stamp = row.stamp;
    s.newSeries = row.newSeries;
    s.fromFile = row.fromFile;
    s.status = result.status;
    s.values = result.values;
    s.julianDate = result.solution.julianDate;
    s.azimuth = result.solution.azimuth;
    s.yAngle = result.solution.yAngle;
    s.altitude = result.altitude;
    // An optional becomes a flag and a number, so a stored 0.0 is a real bearing only when the
    // flag is set; ResultOf reads the flag first.
    s.hasCompass = result.compass.has_value();
    s.compassBearing = result.compass.value_or(0.0);
    s.declination = result.declination;
    s.hasModelDeclination = result.modelDeclination.has_value();
    s.modelDeclination = result.modelDeclination.value_or(0.0);
    return s;
}

// Of the solution, only the Julian date, azimuth and y angle come back; its other members, if
// used, would hold their defaults.
series::RowResult ResultOf(const StoredRow& row, const TextPool& pool) {
    series::RowResult r;
    r.status = row.status;
    r.values = row.values;
    r.solution.julianDate = row.julianDate;
    r.solution.azimuth = row.azimuth;
    r.solution.yAngle = row.yAngle;
    r.altitude = row.altitude;
    r.note = pool.Text(row.note).toStdString();
    if (row.hasCompass) {
        r.compass = row.compassBearing;
    }
    r.declination = row.declination;
    if (row.hasModelDeclination) {
        r.modelDeclination = row.modelDeclination;
    }
    return r;
}

// The answers and the reduced flag stay at their defaults here, so a caller that needs them must
// fill them from a reduction. The order of texts must match StoreRow's.
LogRow InputsOf(const StoredRow& row, const TextPool& pool) {
    LogRow r;
    QString* texts[] = {&r.inputs.longitude, &r.inputs.latitude, &r.inputs.hoursToGmt, &r.inputs.year,
                        &r.inputs.month,     &r.inputs.day,      &r.inputs.time,       &r.inputs.shadowAngle};
    for (std::size_t i = 0; i < row.inputs.size(); ++i) {
        *texts[i] = pool.Text(row.inputs[i]);
    }
    r.comment = pool.Text(row.comment);
    r.compass = pool.Text(row.compass);
    r.fileNote = pool.Text(row.fileNote);
    r.newSeries = row.newSeries;
    r.fromFile = row.fromFile;
    r.series = row.series;
    r.stamp = row.stamp;
    return r;
}

void MovePool(std::vector<StoredRow>& rows, const TextPool& from, TextPool& to) {
    // Maps each old number to its new one. If from holds "", "a", "b" and to holds "", "b", the
    // table is 0, 2, 1.
    std::vector<std::uint32_t> ids(from.Size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ids[i] = to.Id(from.Text(static_cast<std::uint32_t>(i)));
    }
    // Run this once for a set of rows: a second run would take the new numbers for old ones.
    for (StoredRow& row : rows) {
        for (std::uint32_t& id : row.inputs) {
            id = ids[id];
        }
        row.comment = ids[row.comment];
        row.compass = ids[row.compass];
        row.fileNote = ids[row.fileNote];
        row.note = ids[row.note];
    }
}
