/*
 * Turns one CSV record into a solved solar reading, or into a note saying why it is none, and
 * writes Julian dates as UTC text or seconds. Reduce first settles whether the record has the
 * right shape and is a reading at all, then fills result.values column by column. The UTC offset
 * comes after the date and time, because a named zone needs both. The solution is computed only
 * when no column was marked bad, and the warnings and the compass comparison build on it. The
 * reducer keeps buffers, a zone note and a message flag between its methods, so one object handles
 * one record at a time. The UTC writers share one split of a Julian date into day and second.
 */
#include "series/RowReduction.h"

#include "convert/Calculation.h"
#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "series/MinusSigns.h"
#include "series/NumberText.h"
#include "series/CivilDays.h"
#include "series/SafeText.h"
#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace series {
namespace {

// The separator goes in only when the note already has text, so callers can add items in any order
// and the note never starts with "; ".
void AppendItem(std::string& note, std::string_view item) {
    if (!note.empty()) {
        note += "; ";
    }
    note += item;
}

// A field's text in a note: as it stands, or for a message, escaped and cut.
void AppendFieldText(std::string& note, std::string_view text, bool forMessage) {
    note += '"';
    if (forMessage) {
        note += Shown(text);
    } else {
        note += text;
    }
    note += '"';
}

// Gives an item such as: bad, the column's name, then the field in quotes. Nothing closes the
// item, so a caller can add ": " and a reason straight after it.
void AppendBad(std::string& note, Column column, std::string_view text, bool forMessage) {
    if (!note.empty()) {
        note += "; ";
    }
    note += "bad ";
    note += CanonicalName(column);
    note += ' ';
    AppendFieldText(note, text, forMessage);
}

// One bit for each column, in the layout RowResult::IsBad reads back. The column's number must
// stay below 32, the width of the mask.
void MarkBad(RowResult& result, Column column) { result.badColumns |= 1u << static_cast<int>(column); }

// The range where the solar series has been checked: 1900-01-01 to 2100-12-31.
const std::int64_t kFirstCheckedDay = solar::JulianDayNumber(1900, 1, 1);
const std::int64_t kLastCheckedDay = solar::JulianDayNumber(2100, 12, 31);

}  // namespace

// What stays the same for every row is worked out once here: the high Sun warning, with the user's
// decimal separator in its number, and the place of the time field. The warning is built from
// settings_, the reducer's own copy.
RowReducer::RowReducer(const Layout& layout, const ReductionSettings& settings)
    : layout_(layout), settings_(settings), plain_(settings.forms.format) {
    highSunWarning_ = "Sun above ";
    AppendShortest(highSunWarning_, settings_.highSunDegrees, settings_.forms.decimalSeparator);
    highSunWarning_ += " degrees: the time moves the azimuth most";
    // A timestamp takes precedence over a time column, as it does in Reduce and IsNoReading. With
    // neither in the layout timeField_ stays empty, and Reduce then skips its test for rows that
    // are no reading.
    const Column time = layout_.Has(Column::Timestamp) ? Column::Timestamp : Column::Time;
    if (layout_.Has(time)) {
        timeField_ = static_cast<std::size_t>(layout_.Index(time));
    }
}

// The field as UTF-16 for the window's conversions; ASCII without an allocation.
QStringView RowReducer::Utf16(std::string_view field) {
    // The view returned points into scratch_ or wide_, so it holds only until the next call.
    // scratch_ grows to the longest field met and never shrinks, which is why the view carries its
    // own length n.
    const std::size_t n = field.size();
    if (scratch_.size() < n) {
        scratch_.resize(n);
    }
    // Widened byte by byte, any byte of 0x80 and above noted on the way.
    unsigned char high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        // OR gathers the top bits of all bytes, so one test after the loop tells whether any byte
        // was outside ASCII. The loop itself needs no branch.
        high |= c;
        scratch_[i] = c;
    }
    // Outside ASCII a byte is no longer a character, so the widened copy is dropped and the field
    // is decoded as UTF-8 instead.
    if (high >= 0x80) {
        wide_ = QString::fromUtf8(field.data(), static_cast<qsizetype>(n));
        // The minus signs people paste read as "-".
        for (const char16_t minus : kMinusSigns) {
            wide_.replace(QChar(minus), QLatin1Char('-'));
        }
        return wide_;
    }
    return QStringView(scratch_.data(), static_cast<qsizetype>(n));
}

// Only a Reduced result holds the solution and altitude of this record. The earlier returns leave
// those members as the previous record set them, since result is reused, so callers must look at
// status first.
void RowReducer::Reduce(const CsvRecord& record, RowResult& result) {
    result.note.clear();
    result.compass.reset();
    result.modelDeclination.reset();
    zoneNote_.clear();
    // The shape is checked before any column is read: the layout's indices mean nothing in a
    // record with another number of fields, and an unclosed quote may have swallowed later fields.
    // Both faults are noted when both are present.
    if (record.FieldCount() != layout_.fieldCount || record.unterminatedQuote) {
        result.status = RowResult::Status::Malformed;
        result.badColumns = 0;
        if (record.unterminatedQuote) {
            AppendItem(result.note, "a quoted field is not closed before the end of the file");
        }
        if (record.FieldCount() != layout_.fieldCount) {
            AppendItem(result.note, std::to_string(record.FieldCount()) + " fields where the header has " +
                                        std::to_string(layout_.fieldCount));
            // Only the fields past the header's count are listed. With 5 columns and 7 fields this
            // gives: 7 fields where the header has 5: extra "a", "b". When fields are lacking the
            // loop does not run.
            for (std::size_t i = layout_.fieldCount; i < record.size(); ++i) {
                result.note += i == layout_.fieldCount ? ": extra " : ", ";
                AppendFieldText(result.note, record.View(i), forMessage_);
            }
            if (record.droppedFields > 0) {
                result.note += ", and " + std::to_string(record.droppedFields) + " more";
            }
        }
        return;
    }

    // A reading has its time: most rows are told by its first character.
    const std::string_view time = timeField_ ? record.View(*timeField_) : std::string_view();
    // Only a time that is empty or starts with a space can pass IsNoReading, whose own test begins
    // the same way. Checking the first character here spares the call for ordinary rows.
    if (timeField_ && (time.empty() || time.front() == ' ') && IsNoReading(record)) {
        result.status = RowResult::Status::NotAReading;
        result.badColumns = 0;
        result.note = "not a reading";
        return;
    }
    convert::ReadingValues& v = result.values;
    result.badColumns = 0;
    const TextForms& forms = settings_.forms;
    const auto field = [&](Column c) __attribute__((always_inline)) {
        return record.View(static_cast<std::size_t>(layout_.Index(c)));
    };
    // Each column on its own, as the window reads its fields: a bad one is
    // named and the rest are still read; the overflow ends the reading.
    const auto convertColumn = [&](Column c, auto convert) {
        // Gives true only when the conversion finished, and otherwise names the column and sets
        // its bit. An ambiguous date is caught apart so that its reason reaches the note. The
        // value is assigned after the conversion, so a failed one leaves the target as it was.
        try {
            convert(field(c));
            return true;
        } catch (const AmbiguousDate& ambiguous) {
            AppendBad(result.note, c, field(c), forMessage_);
            result.note += ": " + ambiguous.Reason();
            MarkBad(result, c);
            return false;
        } catch (const convert::EConvertError&) {
            AppendBad(result.note, c, field(c), forMessage_);
            MarkBad(result, c);
            return false;
        }
    };
    // The common spellings are read on the fast path, inlined into every
    // row's reading; every other text, and every bad one, goes through the
    // window's conversions, kept out of line so that the fast path needs
    // none of their registers.
    const auto fullReal = [&](Column c, double& out) __attribute__((noinline)) {
        return convertColumn(c, [&](std::string_view t) { out = convert::TextToReal(Utf16(t), forms.format); });
    };
    const auto fullInteger = [&](Column c, std::int32_t& out) __attribute__((noinline)) {
        return convertColumn(c, [&](std::string_view t) { out = convert::TextToInteger(Utf16(t)); });
    };
    const auto real = [&](Column c, double& out) __attribute__((always_inline)) {
        // An empty result means only that the text is not one of the plain spellings, not that it
        // is bad. The full conversion decides that.
        if (const auto plain = plain_.Real(field(c))) {
            out = *plain;
            return true;
        }
        return fullReal(c, out);
    };
    const auto integer = [&](Column c, std::int32_t& out) __attribute__((always_inline)) {
        if (const auto plain = plain_.Integer(field(c))) {
            out = *plain;
            return true;
        }
        return fullInteger(c, out);
    };

    // Goes false when the date or the time fails to convert, or when separate year, month and day
    // columns make no real date. The zone lookup and the timestamp's offset step both depend on
    // it.
    bool dateAndTimeRead = true;
    std::optional<double> stampOffset;
    try {
        // A value fixed in the layout stands for every row and the column is not looked at.
        // Without one the column is read with no Has test, so the layout must contain it. The same
        // holds for the latitude.
        if (layout_.longitude) {
            v.longitude = *layout_.longitude;
        } else if (real(Column::Longitude, v.longitude) && layout_.longitudeWest) {
            // Subtracting from 0.0 turns 122.2 into -122.2 but keeps zero positive, where a plain
            // minus would give -0.0. The sign changes only after a successful read, so a value
            // left from before is not flipped.
            v.longitude = 0.0 - v.longitude;  // "longitude (W)": west positive in the file
        }
        if (layout_.latitude) {
            v.latitude = *layout_.latitude;
        } else if (real(Column::Latitude, v.latitude) && layout_.latitudeSouth) {
            v.latitude = 0.0 - v.latitude;  // "latitude (S)"
        }
        if (real(Column::ShadowAngle, v.shadowAngle) && settings_.clockwiseDial) {
            v.shadowAngle = 360.0 - v.shadowAngle;  // a dial whose degrees run clockwise: 0 and 360 change places
        }
        // An empty compass field is allowed and leaves result.compass unset, so the test comes
        // before the conversion, which would mark it bad.
        if (layout_.Has(Column::Compass) && !TrimmedBlanks(field(Column::Compass)).empty()) {
            double bearing = 0;
            real(Column::Compass, bearing);
            result.compass = bearing;
        }

        if (layout_.date) {
            v.year = layout_.date->year;
            v.month = layout_.date->month;
            v.day = layout_.date->day;
        } else if (layout_.Has(Column::Year)) {
            integer(Column::Year, v.year);
            integer(Column::Month, v.month);
            integer(Column::Day, v.day);
            // A zone's offset needs a real date.
            dateAndTimeRead = result.badColumns == 0 && IsRealDate(v.year, v.month, v.day);
        } else if (layout_.Has(Column::Date)) {
            dateAndTimeRead = convertColumn(Column::Date, [&](std::string_view t) {
                const CalendarDate d = ParseDate(t, forms.dateFormat);
                v.year = d.year;
                v.month = d.month;
                v.day = d.day;
            });
        }
        if (layout_.Has(Column::Timestamp)) {
            dateAndTimeRead = convertColumn(Column::Timestamp, [&](std::string_view t) {
                const LocalTimestamp stamp = ParseTimestamp(t, forms);
                v.year = stamp.date.year;
                v.month = stamp.date.month;
                v.day = stamp.date.day;
                v.clock = stamp.clock;
                stampOffset = stamp.utcOffsetHours;
            }) && dateAndTimeRead;
        } else if (const auto plain = plain_.TimeOfDay(field(Column::Time))) {
            v.clock = convert::SplitTimeOfDay(*plain);  // as ParseTimeColumn splits the window's time
        } else {
            // The conversion stands left of the &&, so a bad date does not keep the time from
            // being read and named too. The timestamp above is read in the same way.
            dateAndTimeRead = convertColumn(Column::Time, [&](std::string_view t) {
                v.clock = ParseTimeColumn(Utf16(t), forms.format);
            }) && dateAndTimeRead;
        }

        // The sources of the offset are tried in a fixed order: a value for the whole run, whole
        // hours to GMT, an offset from UTC, then a named zone. A timestamp's own offset is weighed
        // after them.
        if (layout_.hoursToGmt) {
            v.hoursToGmt = *layout_.hoursToGmt;
        } else if (layout_.Has(Column::HoursToGmt)) {
            std::int32_t hours = 0;
            if (integer(Column::HoursToGmt, hours)) {
                v.hoursToGmt = hours;  // widened
            }
        } else if (layout_.Has(Column::UtcOffset)) {
            // A zone's name in a column headed as an offset is read as a zone.
            const std::string_view t = field(Column::UtcOffset);
            try {
                // hoursToGmt is what is added to the clock to give GMT, so it has the opposite
                // sign to an offset from UTC: -07:00 becomes 7, and +5:30 becomes -5.5.
                v.hoursToGmt = 0.0 - ParseUtcOffset(t, forms.decimalSeparator);
            } catch (const convert::EConvertError&) {
                // The text is tried as a zone only after it failed as an offset. When it is
                // neither, the note speaks of an offset, since that is what the column's heading
                // promised.
                if (zones_.Find(t).zone) {
                    ZoneOffset(t, dateAndTimeRead, v, result);
                } else {
                    AppendBad(result.note, Column::UtcOffset, t, forMessage_);
                    if (const std::string problem = UtcOffsetProblem(t, forms.decimalSeparator); !problem.empty()) {
                        result.note += ": " + problem;
                    }
                    MarkBad(result, Column::UtcOffset);
                }
            }
        } else if (layout_.timeZone || layout_.Has(Column::TimeZone)) {
            ZoneOffset(layout_.timeZone ? *layout_.timeZone : field(Column::TimeZone), dateAndTimeRead, v,
                       result);
        }
        // A timestamp may carry an offset or rely on another source, but not both and not neither:
        // either case marks the column bad. With another source alone, the value set above stands.
        // A timestamp that did not convert is skipped here, as it is already in the note.
        if (layout_.Has(Column::Timestamp) && dateAndTimeRead) {
            if (stampOffset && !layout_.offsetSource.empty()) {
                AppendItem(result.note, "the offset is given twice: by the timestamp and by " +
                                            layout_.offsetSource);
                MarkBad(result, Column::Timestamp);
            } else if (stampOffset) {
                v.hoursToGmt = 0.0 - *stampOffset;
            } else if (layout_.offsetSource.empty()) {
                AppendItem(result.note,
                           "the timestamp has no offset, and no column or option gives one");
                MarkBad(result, Column::Timestamp);
            }
        }
    } catch (const convert::EOverflow& overflow) {
        // An overflow sets no bit in badColumns, so the status is set here and not by the test
        // below. Items noted for earlier columns stay in front of the overflow's text.
        AppendItem(result.note, overflow.what());
        result.status = RowResult::Status::Bad;
        return;
    }
    // The check waits until all columns have been tried, so that one pass names every bad one.
    // Nothing may be solved from values that were only partly read.
    if (result.badColumns != 0) {
        result.status = RowResult::Status::Bad;
        return;
    }

    // The altitude must be there before the warnings, and the solution's Julian date and Y angle
    // before the compass comparison, so this call comes first.
    result.solution = convert::SolveReading(v, result.altitude);
    result.status = RowResult::Status::Reduced;
    if (!zoneNote_.empty()) {
        AppendItem(result.note, zoneNote_);
    }
    AppendWarnings(v, result.altitude, result.note);
    if (layout_.Has(Column::Compass)) {
        CompareCompass(result);
    }
}

// Y against the compass bearing, and the model's declination for the line.
void RowReducer::CompareCompass(RowResult& result) {
    const convert::ReadingValues& v = result.values;
    const double julianDate = result.solution.julianDate;
    if (result.compass) {
        // The difference is brought into (-180, 180], so that a line near north does not look like
        // a full turn: Y 10 against a bearing of 355 is -345, which becomes 15 degrees east.
        result.declination = SignedDegrees(result.solution.yAngle - *result.compass);
        // Written as a negated range so that NaN, which fails every comparison, is also reported.
        // The bearing is only warned about; the declination above is kept.
        if (!(*result.compass >= 0.0 && *result.compass <= 360.0)) {
            AppendItem(result.note, "compass bearing outside 0 to 360");
        }
    }
    // The model is asked even when this row has no bearing, since its value depends only on place
    // and date. Without a value, a reason is noted if there is one to give.
    result.modelDeclination = model_.At(v.latitude, v.longitude, julianDate);
    if (!result.modelDeclination) {
        if (const char* reason = NoModelReason(v.latitude, julianDate)) {
            AppendItem(result.note, reason);
        }
    }
}

// Reduces the record again, into a result of its own, so the caller's result is untouched. The
// flag is set only around that call, as Reduce would otherwise write shortened texts into ordinary
// notes.
std::string RowReducer::Message(const CsvRecord& record) {
    RowResult scratch;
    forMessage_ = true;
    Reduce(record, scratch);
    forMessage_ = false;
    // A member of a local object is not moved from by itself on return, so without std::move the
    // note would be copied.
    return std::move(scratch.note);
}

// A row that is no reading (a totals row, a remark line): its time is
// empty, and so are at least half of the other fields the reading takes
// from the row.
bool RowReducer::IsNoReading(const CsvRecord& record) const {
    const auto empty = [&](Column c) {
        const std::string_view text = record.View(static_cast<std::size_t>(layout_.Index(c)));
        return text.empty() || (text.front() == ' ' && TrimmedBlanks(text).empty());  // most fail at once
    };
    const Column time = layout_.Has(Column::Timestamp) ? Column::Timestamp : Column::Time;
    if (!layout_.Has(time) || !empty(time)) {
        return false;
    }
    int fields = 0, blank = 0;
    // Only columns the layout has are counted. The compass is left out because an empty bearing is
    // normal in a proper reading.
    for (const Column c : {Column::Longitude, Column::Latitude, Column::ShadowAngle, Column::Date, Column::Year,
                           Column::Month, Column::Day, Column::HoursToGmt, Column::UtcOffset, Column::TimeZone}) {
        if (layout_.Has(c)) {
            ++fields;
            blank += empty(c) ? 1 : 0;
        }
    }
    // Doubling avoids a division that would round: 3 blank of 6 is no reading, while 3 of 7 gives
    // 6 against 7 and is still read, so its bad columns get named.
    return blank * 2 >= fields;
}

void RowReducer::ZoneOffset(std::string_view zoneName, bool dateAndTimeRead,
                            convert::ReadingValues& v, RowResult& result) {
    const ZoneLookup& lookup = zones_.Find(zoneName);
    // The second meanings are tried only for a column's text. A zone fixed for the whole run must
    // be a known zone name, or the row is marked bad below.
    if (!lookup.zone && !layout_.timeZone) {
        // A bare whole number in a column headed "Zone" is a UTM zone as
        // well as an hour (10 on a sheet of eastings): never guessed.
        const std::string_view bare = TrimmedBlanks(zoneName);
        // all_of is true for an empty range, so without the empty test a blank field would be
        // reported as a bare number. The message names the option that settles the meaning.
        if (layout_.zoneMayBeUtm && !bare.empty() && std::all_of(bare.begin(), bare.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            AppendBad(result.note, Column::TimeZone, zoneName, forMessage_);
            result.note += ": a bare number is a UTM zone as well as hours from UTC; --column utc_offset=" +
                           layout_.zoneColumn + " reads the column as offsets (+10 is UTC+10)";
            MarkBad(result, Column::TimeZone);
            return;
        }
        // People head a column of offsets "Time zone" or "TZ": -7, UTC+2, +02:00.
        try {
            v.hoursToGmt = 0.0 - ParseUtcOffset(zoneName, settings_.forms.decimalSeparator);
            return;
        } catch (const convert::EConvertError&) {
        }
    }
    // Also reached when the text failed as an offset: the empty handler above drops that error,
    // and the zone lookup's own problem is reported instead.
    if (!lookup.zone) {
        AppendBad(result.note, Column::TimeZone, zoneName, forMessage_);
        result.note += ": ";
        result.note += lookup.problem;
        MarkBad(result, Column::TimeZone);
        return;
    }
    if (dateAndTimeRead) {
        // The call is given no zone, only the date and clock, so the lookup by name at the top
        // must come before it.
        const LocalOffset offset = zones_.OffsetAt({v.year, v.month, v.day}, v.clock);
        v.hoursToGmt = 0.0 - offset.utcOffsetHours;
        // Kept aside and not put in the note at once, because a later step may still find the row
        // bad. Reduce adds it only to a solved reading.
        zoneNote_ = ChangeNote(offset);
    }
}

void RowReducer::AppendWarnings(const convert::ReadingValues& v, double altitude,
                                std::string& note) const {
    // Warnings go in the note and leave the status alone. Both limits are exclusive: an altitude
    // of exactly 0, or exactly at the high Sun limit, gives no warning.
    if (altitude < 0.0) {
        AppendItem(note, "Sun below the horizon");
    } else if (altitude > settings_.highSunDegrees) {
        AppendItem(note, highSunWarning_);
    }
    // Negated, here and for the latitude, so that NaN gets the warning as well.
    if (!(v.shadowAngle >= 0.0 && v.shadowAngle <= 360.0)) {
        AppendItem(note, "shadow angle outside 0 to 360");
    }
    if (!(v.latitude >= -90.0 && v.latitude <= 90.0)) {
        AppendItem(note, "latitude outside -90 to 90");
    }
    // Multiplying by 4 is exact in binary floating point, so the comparison needs no tolerance:
    // 5.75 gives 23 and passes, while 5.6 gives about 22.4 and is warned about.
    const double quarters = v.hoursToGmt * 4.0;
    // FloorOf within its range spares the library's floor; NaN and the
    // rest take std::floor.
    const double wholeQuarters = std::fabs(quarters) < 0x1p62 ? FloorOf(quarters) : std::floor(quarters);
    if (quarters != wholeQuarters) {
        AppendItem(note, "offset not a whole number of quarter hours");
    }
    // Days 1 to 31 of any month of 1901 to 2099 lie within the range (the
    // day number goes on past a month's end): no day number needed.
    const bool surelyChecked = v.year > 1900 && v.year < 2100 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
                               v.day <= 31;
    // For dates known to be inside, the first checked day merely stands for any day in range, so
    // the test below fails without the real number. The years 1900 and 2100, and odd months or
    // days, take the full computation.
    const std::int64_t day = surelyChecked ? kFirstCheckedDay : solar::JulianDayNumber(v.year, v.month, v.day);
    if (day < kFirstCheckedDay || day > kLastCheckedDay) {
        AppendItem(note, "date outside 1900 to 2100, where the solar series is unchecked");
    }
}

std::string AcceptedForms(Column column, const TextForms& forms) {
    const std::string point = forms.decimalSeparator;
    // The fixed form is always offered, and the example of the chosen date format is added when
    // one is set. Both the date and the timestamp texts use it.
    const std::string date =
        "2001-06-21" + (forms.dateFormat ? " or " + forms.dateFormat->Example() : std::string());
    switch (column) {
    case Column::Longitude:
        return "longitudes are degrees east of Greenwich, e.g. 237" + point + "8 or -122" + point + "2";
    case Column::Latitude: return "latitudes are degrees, north positive, e.g. 37" + point + "45";
    case Column::ShadowAngle: return "shadow angles are degrees, e.g. 45 or 300" + point + "5";
    case Column::Time: return "times are written 10.30.0, 10:30, 10:30:00 or 10:30:00 AM";
    case Column::Year:
    case Column::Month:
    case Column::Day: return "years, months and days are whole numbers, e.g. 2001, 6 and 21";
    case Column::Date: return "dates are written " + date + "; --date-format sets another order";
    case Column::HoursToGmt: return "hours to GMT are whole hours added to the clock to give GMT, e.g. 7";
    case Column::UtcOffset:
        return "offsets from UTC are written -07:00, +5:30, -7, 5" + point + "5, UTC+2 or Z";
    case Column::Timestamp:
        return "timestamps are written 2001-06-21T10:30:00-07:00, 2001-06-21 10:30:00 or a date (" +
               date + ") and a time (10:30 AM), with an offset or one given by a column or option";
    case Column::TimeZone:
        return "time zones are named as in the system's database, e.g. Europe/Berlin or America/Los_Angeles";
    case Column::Compass:
        return "compass bearings are degrees from magnetic north, e.g. 45 or 300" + point +
               "5; leave the field empty where there is none";
    // This column has no forms to describe and falls through to the empty string. With no default
    // case, a compiler can warn when a new column is not handled here.
    case Column::Series: break;
    }
    return {};
}

namespace {

// The Julian date rounded to the second, as the civil day (its Julian day
// number) and the second of it; false beyond any calendar.
bool DayAndSecond(double julianDate, std::int64_t& julianDay, std::int64_t& second) {
    // The negation also turns away NaN and infinities, so the conversions to integers below get a
    // finite number of bounded size.
    if (!(std::fabs(julianDate) < 1e15)) {
        return false;
    }
    // Civil days start at JD n - 0.5; split into the day and the second of it.
    // |julianDate| < 1e15 and the fraction of the day in [0, 86400]: in the
    // range of FloorOf and RoundHalfUpOf.
    const double dayStart = FloorOf(julianDate + 0.5);
    // Julian days begin at noon, so the half day added moves the start to midnight. JD 2451545.0
    // gives day 2451545 and second 43200, which is noon; JD 2451544.5 gives the same day and
    // second 0.
    second = RoundHalfUpOf((julianDate + 0.5 - dayStart) * 86400.0);
    julianDay = static_cast<std::int64_t>(dayStart);
    // Rounding can reach the end of the day: 86399.6 becomes 86400, which must be second 0 of the
    // next day, not 24:00:00.
    if (second >= 86400) {
        second -= 86400;
        ++julianDay;
    }
    return true;
}

// "-MM-DDTHH:MM:SSZ" of a moment, its second of the day in [0, 86400).
inline char* PutMonthDayAndTime(char* p, int month, int day, int secondOfDay) {
    // Second 43261 gives hour 12 with 61 seconds left, then minute 1 and second 1: 12:01:01.
    const int hour = secondOfDay / 3600;
    const int secondOfHour = secondOfDay - hour * 3600;
    const int minute = secondOfHour / 60;
    *p++ = '-';
    p = PutTwoDigits(p, month);
    *p++ = '-';
    p = PutTwoDigits(p, day);
    *p++ = 'T';
    p = PutTwoDigits(p, hour);
    *p++ = ':';
    p = PutTwoDigits(p, minute);
    *p++ = ':';
    p = PutTwoDigits(p, secondOfHour - minute * 60);
    *p++ = 'Z';
    return p;
}

}  // namespace

std::optional<std::int64_t> UtcSeconds(double julianDate) {
    std::int64_t julianDay = 0, second = 0;
    // One day less than the quotient, so that the multiplication by 86400 and the added second
    // both fit in 64 bits. The bound is needed because DayAndSecond accepts days well beyond it.
    constexpr std::int64_t kFurthestDay = std::numeric_limits<std::int64_t>::max() / 86400 - 1;
    if (!DayAndSecond(julianDate, julianDay, second) || julianDay - kUnixEpochJulianDay > kFurthestDay ||
        julianDay - kUnixEpochJulianDay < -kFurthestDay) {
        return std::nullopt;
    }
    return (julianDay - kUnixEpochJulianDay) * 86400 + second;
}

void AppendUtc(std::string& out, double julianDate) {
    char text[kMostUtcBytes];
    // PutUtc writes no terminator, so the length comes from the end it returns. For a date it
    // cannot write it returns the start, and nothing is appended.
    out.append(text, static_cast<std::size_t>(PutUtc(text, julianDate) - text));
}

char* PutUtc(char* p, double julianDate) {
    std::int64_t julianDay = 0, second = 0;
    if (!DayAndSecond(julianDate, julianDay, second)) {
        return p;
    }
    const std::int64_t days = julianDay - kUnixEpochJulianDay;
    // Years 1 to 9999 need neither a sign nor more than four digits, so they take the short path;
    // the general one below handles the rest.
    if (days >= kFirstDayOfYear1 && days < kFirstDayOfYear10000) {
        int year = 0, month = 0, day = 0;
        CivilFromDaysOfYears1To9999(days, year, month, day);
        p = PutTwoDigits(p, year / 100);
        p = PutTwoDigits(p, year % 100);
        return PutMonthDayAndTime(p, month, day, static_cast<int>(second));
    }
    std::int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    // The sign is written first and the year made positive, so that the padding applies to the
    // digits alone: -44 becomes -0044.
    if (year < 0) {
        *p++ = '-';
        year = -year;
    }
    if (year < 10000) {
        const auto shortYear = static_cast<int>(year);
        p = PutTwoDigits(p, shortYear / 100);
        p = PutTwoDigits(p, shortYear % 100);
    } else {
        // Years of five digits or more are written without padding. The 19 characters allowed here
        // are the year's share of kMostUtcBytes, so a buffer of that size is enough.
        p = std::to_chars(p, p + 19, year).ptr;  // |year| < 2^63
    }
    return PutMonthDayAndTime(p, month, day, static_cast<int>(second));
}

}  // namespace series
