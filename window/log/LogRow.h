#pragma once
// A row of the window's log: the inputs of one reading as the form's fields
// held them, its comment and compass cells, and what umbrant-series writes
// for it.

#include "convert/Reading.h"
#include "series/RowReduction.h"

#include <QString>

#include <cstdint>

// The inputs of one reading as the form's fields held them.
struct LogInputs {
    QString longitude, latitude, hoursToGmt, year, month, day, time, shadowAngle;
};

struct LogRow {
    LogInputs inputs;
    QString comment, compass;
    bool newSeries = false;  // a new series asked for before this row
    // A row of an opened file shows the note the file's reduction gave it
    // (a time zone's remark, say), until its compass cell is edited.
    bool fromFile = false;
    QString fileNote;
    // Filled by the log: the series' number (from 1), a stamp that no other
    // row has and that changes whenever what the row gives the series check
    // changes (kept reports are known by their rows' stamps), and the answers.
    int series = 0;
    std::uint64_t stamp = 0;
    QString date;  // ISO 8601, from the converted year, month and day
    QString azimuth, altitude, y, utc, note, declination, modelDeclination;
    bool reduced = false;
    convert::ReadingValues values;  // as converted: the place, date and offset the series go by
    series::RowResult result;       // the reduction, for the series check
};
