#pragma once
// The log's rows as it keeps them: numbers as numbers, and each text once.
// A row is its texts' numbers in a pool of texts, the values its inputs
// converted to and the answers as numbers, about 190 bytes; the texts a
// table shows are made when they are asked for. A file's rows repeat their
// place, date, times and dial readings, so the pool stays small.

#include "convert/Reading.h"
#include "series/RowReduction.h"
#include "window/log/LogRow.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Each distinct text once, known by its number; 0 is the empty text.
class TextPool {
public:
    TextPool();
    std::uint32_t Id(const QString& text);
    const QString& Text(std::uint32_t id) const { return texts_[id]; }
    std::size_t Size() const { return texts_.size(); }

private:
    std::vector<QString> texts_;
    QHash<QString, std::uint32_t> ids_;
};

struct StoredRow {
    // The inputs as typed (LogInputs' order), comment, compass bearing, the
    // note a file gave and the reduction's own note, as texts of the pool.
    std::array<std::uint32_t, 8> inputs{};
    std::uint32_t comment = 0, compass = 0, fileNote = 0, note = 0;
    std::int32_t series = 0;
    std::uint64_t stamp = 0;
    series::RowResult::Status status = series::RowResult::Status::Bad;
    bool newSeries = false, fromFile = false, hasCompass = false, hasModelDeclination = false;
    bool compassTyped = false;  // a compass cell that is not blank: the log is checked by declinations
    convert::ReadingValues values;
    double julianDate = 0, azimuth = 0, yAngle = 0, altitude = 0;
    double compassBearing = 0, declination = 0, modelDeclination = 0;

    bool Reduced() const { return status == series::RowResult::Status::Reduced; }
};

// The row's texts into pool and its reduction as numbers.
StoredRow StoreRow(const LogRow& row, const series::RowResult& result, TextPool& pool);

// The reduction as the series check takes it (its note among it).
series::RowResult ResultOf(const StoredRow& row, const TextPool& pool);

// The row with its inputs, comment, compass, marks and file's note: what
// the journal and putting a row back need.
LogRow InputsOf(const StoredRow& row, const TextPool& pool);

// The texts of from's pool numbers made texts of to's.
void MovePool(std::vector<StoredRow>& rows, const TextPool& from, TextPool& to);
