/*
 * Decides, before any reading is converted, which header field or option gives each quantity, and
 * stops with a UsageError when one is missing, given twice or unclear. MakeLayout drives it:
 * FindColumns fills the layout's column index from --column and then from header names,
 * ApplyRemarks lets bracketed remarks set signs, zone and date order, and a table of sources is
 * then checked for one source per quantity. Only after that are the option values parsed into the
 * layout. The steps share the Layout and the vector of fields named by --column, and each relies
 * on what the step before it has filled in.
 */
#include "series/Layout.h"

#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "series/Delimiter.h"
#include "series/ExtendedForms.h"
#include "series/HeaderRemarks.h"
#include "series/SafeText.h"
#include "series/TimeZones.h"

#include <QString>

#include <algorithm>

namespace series {
namespace {

using C = Column;

// Texts from the file or the command line, escaped and cut as every message shows them.
std::string Quoted(std::string_view text) { return QuotedShown(text); }

// The index is not checked here, so callers pass a field that was found, not the -1 of an absent
// column.
std::string ColumnSource(const std::vector<std::string>& header, int index) {
    return "the column " + Quoted(header[static_cast<std::size_t>(index)]);
}

// "a, b or c"
std::string Listed(const std::vector<std::string>& items, const char* last = " or ") {
    // Only the joint before the last item uses the last separator: a, b and c give "a, b or c", a
    // single item stands alone, and an empty list gives an empty text. Passing ", " as the last
    // separator gives a flat list.
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += i + 1 == items.size() ? last : ", ";
        }
        text += items[i];
    }
    return text;
}

// "longitude, lon, long or lng"
std::string NamesOf(Column c) {
    // The canonical name comes first and keeps its underscores, since --column takes it in that
    // form; the other names are shown with blanks in their place.
    std::vector<std::string> names{std::string(CanonicalName(c))};
    for (const std::string_view other : OtherNames(c)) {
        std::string name(other);
        for (char& ch : name) {
            ch = ch == '_' ? ' ' : ch;
        }
        names.push_back(name);
    }
    return Listed(names);
}

// Runs a conversion and turns its failure into a UsageError that names the option and quotes the
// text. An overflow keeps the converter's own wording, so the user learns that the number was out
// of range and not misspelt. Exceptions of other types pass through unchanged.
template <typename Convert>
auto ReadOption(const char* option, const std::string& text, Convert convert) {
    try {
        return convert(text);
    } catch (const convert::EConvertError&) {
        throw UsageError(std::string(option) + ": not a valid value: " + Quoted(text));
    } catch (const convert::EOverflow& overflow) {
        throw UsageError(std::string(option) + ": " + overflow.what() + ": " + Quoted(text));
    }
}

// Headers of a known name and a generic word ("影子方位角"), after every
// header that is a name itself: one gives its quantity when no other
// header does and it is the only such header that could; a compound of
// two quantities is ambiguous, and rival compounds are kept for the
// message.
void FindCompounds(const std::vector<std::string>& header, const std::vector<bool>& named,
                   const std::array<bool, kColumnCount>& chosen, int answerUtc, Layout& layout) {
    // One list of field numbers per quantity. They are gathered over the whole header first,
    // because a field may take a quantity only once it is known that no second compound competes
    // for it.
    std::array<std::vector<int>, kColumnCount> compounds;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (named[i] || static_cast<int>(i) == answerUtc) {
            continue;
        }
        const std::vector<Column> columns = CompoundColumns(header[i]);
        // A compound that fits several quantities goes to the ambiguous list and fills no slot;
        // MakeLayout later names it in the missing-column message or in a warning.
        if (columns.size() > 1) {
            layout.ambiguous.push_back({static_cast<int>(i), columns});
        } else if (columns.size() == 1) {
            compounds[static_cast<int>(columns.front())].push_back(static_cast<int>(i));
        }
    }
    for (int c = 0; c < kColumnCount; ++c) {
        // A quantity that --column or an exact header name already gives ignores its compounds
        // without any message. This is why the index must hold all exact matches before this
        // function runs.
        if (compounds[c].empty() || chosen[c] || layout.index[c] >= 0) {
            continue;
        }
        // With one compound the field takes the quantity. With two, such as "Schattenwert" and
        // "Schattenazimut", the index stays -1 and both are kept as rivals, so that neither is
        // picked by its position in the file.
        if (compounds[c].size() == 1) {
            layout.index[c] = compounds[c].front();
        } else {
            layout.rivals.push_back({static_cast<Column>(c), compounds[c]});
        }
    }
}

// The columns of the header: those --column names, then the others by
// their names. A header named by --column is not matched by its own name,
// and the quantity it gives is not taken from another header.
std::vector<bool> FindColumns(const std::vector<std::string>& header, const std::vector<std::string>& columnOptions,
                              Layout& layout) {
    // Two records of the same choices: named is indexed by header field, chosen by quantity. The
    // first keeps a field from being matched again by its own name, the second keeps a quantity
    // from being taken from another field.
    std::vector<bool> named(header.size(), false);
    std::array<bool, kColumnCount> chosen{};
    for (const std::string& option : columnOptions) {
        // The split is at the first equals sign, so a header may contain one itself:
        // "longitude=a=b" asks for the field "a=b".
        const std::size_t equals = option.find('=');
        if (equals == std::string::npos) {
            throw UsageError("--column " + Quoted(option) + ": write QUANTITY=HEADER, e.g. longitude=Easting");
        }
        const std::string quantity = option.substr(0, equals);
        const std::string name = option.substr(equals + 1);
        // The quantity is looked up with the same function as header names, so a name that is
        // recognised in a header is recognised here too.
        const auto column = KnownColumn(quantity);
        if (!column) {
            std::vector<std::string> quantities;
            for (int i = 0; i < kColumnCount; ++i) {
                quantities.emplace_back(CanonicalName(static_cast<Column>(i)));
            }
            throw UsageError("--column " + Quoted(option) + ": " + Quoted(quantity) +
                             " is none of the quantities " + Listed(quantities));
        }
        // The header as typed, else ignoring blanks around and letter case.
        int found = -1;
        // Two passes over the whole header, so that a field spelt exactly as typed wins over an
        // earlier one that differs only in letter case. Within a pass the first match is taken.
        for (std::size_t i = 0; i < header.size() && found < 0; ++i) {
            if (header[i] == name) {
                found = static_cast<int>(i);
            }
        }
        for (std::size_t i = 0; i < header.size() && found < 0; ++i) {
            if (MatchKey(header[i]) == MatchKey(name)) {
                found = static_cast<int>(i);
            }
        }
        if (found < 0) {
            throw UsageError("--column " + Quoted(option) + ": the header has no field " + Quoted(name));
        }
        // Both directions are refused: one quantity given two fields, and one field given to two
        // quantities. Past these checks, each --column option has its own slot and its own field.
        if (chosen[static_cast<int>(*column)]) {
            throw UsageError("--column names the " + std::string(CanonicalName(*column)) + " twice");
        }
        if (named[static_cast<std::size_t>(found)]) {
            throw UsageError("--column names the field " + Quoted(name) + " twice");
        }
        chosen[static_cast<int>(*column)] = true;
        named[static_cast<std::size_t>(found)] = true;
        layout.index[static_cast<int>(*column)] = found;
    }
    // The field this returns is passed over in the matching by name and by compound. The --column
    // options were handled above without this test, so a user can still choose that field
    // explicitly.
    const int answerUtc = PreviousAnswerUtc(header);
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (named[i] || static_cast<int>(i) == answerUtc) {
            continue;
        }
        // Ambiguity is tested before the plain lookup, so a header with several candidates is
        // recorded and left out of the index instead of being settled by whichever name is found
        // first.
        const std::span<const Column> candidates = CandidateColumns(header[i]);
        if (candidates.size() > 1) {
            layout.ambiguous.push_back({static_cast<int>(i), {candidates.begin(), candidates.end()}});
            continue;
        }
        if (const auto known = KnownColumn(header[i])) {
            // A header whose quantity --column has already given is skipped, not reported as a
            // duplicate: the option is how a user settles a file with two such columns.
            if (chosen[static_cast<int>(*known)]) {
                continue;
            }
            int& slot = layout.index[static_cast<int>(*known)];
            // Two headers with exact names for one quantity end the run, as picking one could
            // silently read the wrong column. Field numbers in the message count from 1, so slots
            // 0 and 3 are shown as fields 1 and 4.
            if (slot >= 0) {
                throw UsageError("the " + std::string(CanonicalName(*known)) + " is given twice: by " +
                                 ColumnSource(header, slot) + " (field " + std::to_string(slot + 1) +
                                 ") and by " + ColumnSource(header, static_cast<int>(i)) + " (field " +
                                 std::to_string(i + 1) + ")");
            }
            slot = static_cast<int>(i);
        }
    }
    // Has to come last: compounds fill only the slots that the loops above left at -1.
    FindCompounds(header, named, chosen, answerUtc, layout);
    return named;
}

// What the remarks of the quantities' headers say, applied to the layout;
// one not understood is refused with what says it plainly. Returns what
// gives the offset when a time's remark does ("the remark (UTC) of the
// column ...").
std::optional<std::string> ApplyRemarks(const std::vector<std::string>& header, const std::vector<bool>& named,
                                        const QuantityOptions& options, Layout& layout) {
    std::optional<std::string> offsetSource;
    // These are the quantities whose remark can change a sign, a zone or a date order. If several
    // remarks are not understood, the first in this order is the one reported.
    for (const C c : {C::Longitude, C::Latitude, C::Time, C::Timestamp, C::Date, C::HoursToGmt, C::UtcOffset}) {
        if (!layout.Has(c)) {
            continue;
        }
        const std::size_t field = static_cast<std::size_t>(layout.Index(c));
        const HeaderRemark remark = ReadRemark(header[field], c);
        const std::string column = Quoted(header[field]);
        const std::string name(CanonicalName(c));
        // A remark that is understood applies to a field named by --column as well; naming the
        // field only excuses a remark that is not understood.
        switch (remark.meaning) {
        case HeaderRemark::Meaning::Nothing: break;
        // ReadRemark gives Negated for longitude and latitude alone, so the two-way choice is
        // enough. "longitude (W)" sets longitudeWest, "Latitude [S]" sets latitudeSouth.
        case HeaderRemark::Meaning::Negated:
            (c == C::Longitude ? layout.longitudeWest : layout.latitudeSouth) = true;
            break;
        case HeaderRemark::Meaning::Utc:
            // The layout holds the hours added to the clock to give GMT, the opposite sign of the
            // remark's offset: "time (UTC+2)" stores -2. Subtracting from 0.0 keeps a plain
            // "(UTC)" at 0 instead of -0.
            layout.hoursToGmt = 0.0 - remark.offsetHours;
            // Returned so that MakeLayout counts the remark as a source of the offset; an offset
            // column or option beside it is then refused as given twice.
            offsetSource = "the remark (" + Shown(RemarkOf(header[field])) + ") of the column " + column;
            break;
        case HeaderRemark::Meaning::DateOrder: layout.dateFormat = remark.dateFormat; break;
        case HeaderRemark::Meaning::Unknown: {
            // Naming the field accepts its values as they stand, for any of these quantities.
            // --date-format excuses a date column only, since it says nothing of signs or zones.
            if (named[field] || (c == C::Date && options.dateFormatGiven)) {
                break;  // the user said how the column reads
            }
            const std::string remarkText = Quoted(RemarkOf(header[field]));
            std::string message = "the column " + column + ": its remark " + remarkText + " is not understood, ";
            if (c == C::Longitude || c == C::Latitude) {
                message += "and could change the sign of the " + name + "; " + name +
                           (c == C::Longitude ? "s count east positive (a remark W, West or Oeste turns the sign)"
                                              : "s count north positive (a remark S, South or Sur turns the sign)") +
                           ": --column " + name + "=" + column + " reads the values as they stand";
            } else if (c == C::HoursToGmt || c == C::UtcOffset) {
                message += "and could change the sign of the offset (" +
                           std::string(c == C::HoursToGmt ? "hours_to_gmt: hours added to the clock to give GMT"
                                                          : "utc_offset: local time = UTC + offset") +
                           "): --column " + name + "=" + column + " reads the values as they stand";
            } else if (c == C::Date) {
                message += "and could change the order of its dates: --date-format gives the order (e.g. "
                           "dd/MM/yyyy), or a remark such as (dd/mm/yyyy) or (mm/dd/yyyy)";
            } else {
                message += "and could change the zone of its clock: a remark (UTC), (GMT), (UTC+2) or (local) "
                           "says it, or --column " + name + "=" + column +
                           " reads the times as local, with the offset from GMT given";
            }
            throw UsageError(message);
        }
        }
    }
    return offsetSource;
}

// "the shadow_angle or the compass"
std::string AmbiguityText(const Layout::Ambiguous& a) {
    std::vector<std::string> names;
    for (const Column c : a.columns) {
        names.push_back("the " + std::string(CanonicalName(c)));
    }
    return Listed(names);
}

// One row of the check in MakeLayout. The number of sources decides the outcome: none means
// missing, one is right, two or more are refused. The column text is compared with CanonicalName,
// so it must be spelt exactly like it.
struct Quantity {
    const char* name;                  // "longitude"
    const char* column;                // the quantity as --column names it
    std::vector<std::string> sources;  // what gives it in this run
    std::string goesBy;                // where it could come from
    std::vector<Column> columns;       // the columns that could give it
};

// Tells whether a field is already accounted for: in the index, as ambiguous or as a rival. Such
// fields get their own wording in the messages, so they are kept out of the guesses about
// unmatched headers.
bool Used(const Layout& layout, std::size_t field) {
    const int f = static_cast<int>(field);
    for (const int index : layout.index) {
        if (index == f) {
            return true;
        }
    }
    for (const Layout::Ambiguous& a : layout.ambiguous) {
        if (a.field == f) {
            return true;
        }
    }
    for (const Layout::Rivals& r : layout.rivals) {
        if (std::find(r.fields.begin(), r.fields.end(), f) != r.fields.end()) {
            return true;
        }
    }
    return false;
}

// The lines of the missing-column message that name the headers that came
// closest to a missing quantity: rival compounds, each of which could give
// it ("Schattenwert" and "Schattenazimut"), else the one header that holds
// a name of it inside or misspells one. named: some header was named.
std::string RivalsAndClosest(const std::vector<std::string>& header, const Layout& layout,
                             const std::vector<const Quantity*>& missing, bool& named) {
    // Rivals take precedence: a quantity that has them gets no closest-header line, since its
    // candidates are already listed. Setting named also stops MakeLayout from adding its general
    // example at the end.
    std::string lines;
    for (const Quantity* q : missing) {
        bool rivalled = false;
        for (const Layout::Rivals& r : layout.rivals) {
            if (std::find(q->columns.begin(), q->columns.end(), r.column) == q->columns.end()) {
                continue;
            }
            std::vector<std::string> quoted;
            for (const int f : r.fields) {
                quoted.push_back(Quoted(header[static_cast<std::size_t>(f)]));
            }
            lines += "\n  " + Listed(quoted, " and ") + " could each be the " + std::string(CanonicalName(r.column)) +
                     ": name one with --column " + std::string(CanonicalName(r.column)) + "=" + quoted.front();
            rivalled = named = true;
        }
        if (rivalled) {
            continue;
        }
        std::optional<std::size_t> closest;
        std::string name;
        // The search stops at the first free field, in header order, in which NameInside finds a
        // name of the quantity. Blank headers are skipped, as they could not be named in a
        // suggestion.
        for (std::size_t i = 0; i < header.size() && !closest; ++i) {
            if (Used(layout, i) || header[i].empty()) {
                continue;
            }
            for (const Column c : q->columns) {
                // The test of closest inside the loop keeps the first of the quantity's columns
                // that matches, so the name shown belongs to that match and is not replaced by a
                // later column's.
                if (const auto inside = NameInside(header[i], c); inside && !closest) {
                    closest = i;
                    name = *inside;
                }
            }
        }
        if (closest) {
            const std::string& field = header[*closest];
            // NameInside gives a name both when the header contains it and when it is merely close
            // to it. Searching the header's key for the name tells which case this is and picks
            // "holds" or "is like".
            const bool holds = MatchKey(field).find(name) != std::string::npos;
            lines += std::string("\n  the header closest to the ") + q->name + " is " + Quoted(field) + " (it " +
                     (holds ? "holds " : "is like ") + Quoted(name) + "): --column " + q->column + "=" +
                     Quoted(field) + " takes it";
            named = true;
        }
    }
    return lines;
}

}  // namespace

// Reads a number given as an option. The default format is tried first and the given settings only
// when that fails, so a text that both accept has its default meaning. A failure of the second
// attempt goes on to the caller, where ReadOption turns it into a UsageError.
double OptionReal(const std::string& text, const convert::FormatSettings& settings) {
    const QString wide = QString::fromStdString(WithAsciiMinus(text));
    try {
        return convert::TextToReal(wide, convert::FormatSettings{});
    } catch (const convert::EConvertError&) {
        return convert::TextToReal(wide, settings);
    }
}

// Builds the whole layout or throws a UsageError; problems that leave the run possible become
// entries in warnings. The sources are judged by whether they are present, before any option value
// is parsed, so two conflicting options are reported even when one also has a bad value.
Layout MakeLayout(const std::vector<std::string>& header, const QuantityOptions& options,
                  const TextForms& forms, char delimiter) {
    Layout layout;
    layout.fieldCount = header.size();
    // The value -1 marks a quantity without a column, and FindColumns takes any index from 0 up as
    // occupied, so this must happen before it runs.
    layout.index.fill(-1);
    const std::vector<bool> named = FindColumns(header, options.columns, layout);
    const std::optional<std::string> remarkOffset = ApplyRemarks(header, named, options, layout);

    // Turns the columns present into source texts, in the order of the list; that order decides
    // which two are quoted when a quantity is given twice.
    const auto columns = [&](std::initializer_list<C> list) {
        std::vector<std::string> found;
        for (const C c : list) {
            if (layout.Has(c)) {
                found.push_back(ColumnSource(header, layout.Index(c)));
            }
        }
        return found;
    };
    // Adds the option's name when the option is set, whatever its value. The list is taken and
    // returned by copy, so calls can be nested to add several options.
    const auto option = [](std::vector<std::string> found, const std::optional<std::string>& value,
                           const char* name) {
        if (value) {
            found.emplace_back(name);
        }
        return found;
    };

    // The date: year, month and day together, a date column, --date, or a timestamp.
    const bool anyOfYmd = layout.Has(C::Year) || layout.Has(C::Month) || layout.Has(C::Day);
    // A timestamp counts as a source of the date here and of the time below. A date column beside
    // a timestamp is therefore refused as giving the date twice.
    std::vector<std::string> dateSources = option(columns({C::Date, C::Timestamp}), options.date, "--date");
    // Any one of the three columns already counts as a source of the date, so a year column
    // together with --date is refused. Whether all three are there is checked further down, once
    // nothing else is missing.
    if (anyOfYmd) {
        dateSources.insert(dateSources.begin(), "the year, month and day columns");
    }
    std::vector<std::string> offsetSources = columns({C::HoursToGmt, C::UtcOffset, C::TimeZone});
    if (remarkOffset) {
        offsetSources.push_back(*remarkOffset);
    }
    offsetSources = option(option(option(offsetSources, options.hoursToGmt, "--hours-to-gmt"),
                                  options.utcOffset, "--utc-offset"),
                           options.timeZone, "--time-zone");

    // The order of the rows is the order in which missing quantities are listed. The offset must
    // stay sixth, because it is picked out below as quantities[5].
    Quantity quantities[] = {
        {"longitude", "longitude", option(columns({C::Longitude}), options.longitude, "--longitude"),
         "a column " + NamesOf(C::Longitude) + ", or --longitude", {C::Longitude}},
        {"latitude", "latitude", option(columns({C::Latitude}), options.latitude, "--latitude"),
         "a column " + NamesOf(C::Latitude) + ", or --latitude", {C::Latitude}},
        {"shadow angle", "shadow_angle", columns({C::ShadowAngle}), "a column " + NamesOf(C::ShadowAngle),
         {C::ShadowAngle}},
        {"date", "date", dateSources,
         "a column date; columns year, month and day; a column " + NamesOf(C::Timestamp) + "; or --date",
         {C::Date, C::Timestamp}},
        {"time", "time", columns({C::Time, C::Timestamp}),
         "a column time, or a column " + NamesOf(C::Timestamp), {C::Time, C::Timestamp}},
        {"offset from GMT", "utc_offset", offsetSources,
         "a column hours_to_gmt, " + NamesOf(C::UtcOffset) + ", or " + NamesOf(C::TimeZone) +
             "; a timestamp with its offset; or --hours-to-gmt, --utc-offset or --time-zone",
         {C::HoursToGmt, C::UtcOffset, C::TimeZone}},
    };
    // A timestamp may carry the offset; each reading then needs its own.
    Quantity& offset = quantities[5];
    // With a timestamp column and no other source, the offset is not reported as missing, and
    // offsetSource is left unset.
    const bool stampsGiveOffset = offset.sources.empty() && layout.Has(C::Timestamp);

    std::vector<const Quantity*> missing;
    for (const Quantity& q : quantities) {
        // A quantity given twice ends the run inside the loop, so it is reported ahead of any
        // missing one. The missing list holds pointers into the array above, which stays in place
        // until the message is built.
        if (q.sources.size() > 1) {
            throw UsageError(std::string("the ") + q.name + " is given twice: by " + q.sources[0] +
                             " and by " + q.sources[1]);
        }
        if (q.sources.empty() && !(&q == &offset && stampsGiveOffset)) {
            missing.push_back(&q);
        }
    }
    if (!missing.empty()) {
        std::vector<std::string> names;
        for (const Quantity* q : missing) {
            names.push_back(std::string("the ") + q->name);
        }
        std::string message = "missing " + Listed(names, " and ") + ": no column or option gives " +
                              (missing.size() == 1 ? "it" : "them");
        std::vector<std::string> quoted;
        std::string unmatched;
        std::size_t unmatchedCount = 0;
        constexpr std::size_t kListedFields = 50;  // a header of thousands is not listed whole
        for (std::size_t i = 0; i < header.size(); ++i) {
            // At most 50 names are listed: a header of 53 fields shows 50 and then "3 more". The
            // loop still runs to the end, because the unmatched fields must be counted over the
            // whole header.
            if (i < kListedFields) {
                quoted.push_back(Quoted(header[i]));
            } else if (i == kListedFields) {
                quoted.push_back(std::to_string(header.size() - kListedFields) + " more");
            }
            // Holds the last unmatched field, so it is of use only when the count ends at 1.
            if (!Used(layout, i) && !header[i].empty()) {
                unmatched = header[i];
                ++unmatchedCount;
            }
        }
        message += "\n  the header has " + std::to_string(header.size()) + " field" +
                   (header.size() == 1 ? "" : "s") + ": " + Listed(quoted, ", ");
        // A single field often means that the line was not split at all, so the message shows the
        // delimiter used and how to name another.
        if (header.size() == 1) {
            message += "\n  it was split at \"" + DelimiterName(delimiter) +
                       "\" (tried \",\", \";\", tab and \"|\"); name the delimiter with --delimiter";
        }
        for (const Quantity* q : missing) {
            message += std::string("\n  the ") + q->name + " comes from " + q->goesBy;
        }
        // An ambiguous field that could give a missing quantity is named
        // with it; else a field is suggested only when it is the one field
        // no quantity took, and otherwise the form is shown.
        bool named = false;
        for (const Layout::Ambiguous& a : layout.ambiguous) {
            for (const Quantity* q : missing) {
                for (const Column c : a.columns) {
                    // The field is suggested only for the column that the row gives to --column,
                    // so the advice printed can be typed as it stands.
                    if (CanonicalName(c) == q->column) {
                        message += "\n  " + Quoted(header[static_cast<std::size_t>(a.field)]) + " could be " +
                                   AmbiguityText(a) + ": name it with --column " + q->column + "=" +
                                   Quoted(header[static_cast<std::size_t>(a.field)]);
                        named = true;
                    }
                }
            }
        }
        message += RivalsAndClosest(header, layout, missing, named);
        message += "\n  a column of any other name is taken with --column QUANTITY=HEADER";
        // The example is added only when no header was named above and exactly one is left over.
        // With two left over, a suggestion would be a guess.
        if (!named && unmatchedCount == 1) {
            message += std::string(", e.g. --column ") + missing.front()->column + "=" + Quoted(unmatched);
        }
        throw UsageError(message);
    }
    // From here on no quantity is missing, so a column that could not be settled no longer stops
    // the run and is only reported as left unread.
    for (const Layout::Ambiguous& a : layout.ambiguous) {
        const std::string name = Quoted(header[static_cast<std::size_t>(a.field)]);
        layout.warnings.push_back("the column " + name + " could be " + AmbiguityText(a) +
                                  ", and is read as neither; --column " + std::string(CanonicalName(a.columns.front())) +
                                  "=" + name + " or --column " + std::string(CanonicalName(a.columns.back())) + "=" +
                                  name + " settles it");
    }
    for (const Layout::Rivals& r : layout.rivals) {
        if (layout.Has(r.column)) {
            continue;
        }
        // Rivals can get this far when something else gives the quantity, as when two headers
        // could each be the longitude and --longitude is set.
        std::vector<std::string> quoted;
        for (const int f : r.fields) {
            quoted.push_back(Quoted(header[static_cast<std::size_t>(f)]));
        }
        const std::string column(CanonicalName(r.column));
        layout.warnings.push_back("the columns " + Listed(quoted, " and ") + " could each be the " + column +
                                  ", and none is read as it; --column " + column + "=" + quoted.front() +
                                  " settles it");
    }
    // A year and a month without a day passed the source check above, as any of the three counts
    // there, but they cannot make a date and are refused here.
    if (anyOfYmd) {
        for (const C c : {C::Year, C::Month, C::Day}) {
            if (!layout.Has(c)) {
                throw UsageError("missing the " + std::string(CanonicalName(c)) +
                                 " column: the year, month and day columns go together");
            }
        }
    }
    // The first source is also the only one, since two or more were refused above.
    if (!offset.sources.empty()) {
        layout.offsetSource = offset.sources.front();
    }
    if (layout.Has(C::TimeZone)) {
        const std::string& name = header[static_cast<std::size_t>(layout.Index(C::TimeZone))];
        layout.zoneColumn = Quoted(name);
        // "Zone" alone, in the languages whose word for a time zone is also a UTM zone's.
        const std::string key = MatchKey(name);
        // The doubt is raised only for a header matched by its own name; when --column names the
        // field, the user has said that it is a time zone. The words are compared as match keys,
        // so "Zone" and "zone" count alike.
        layout.zoneMayBeUtm = !named[static_cast<std::size_t>(layout.Index(C::TimeZone))] &&
                              (key == "zone" || key == "fuso" || key == "strefa" || key == "pasmo" ||
                               key == "пояс");
    }

    // Reads option numbers with the number format of the run as the fallback; the lambda is used
    // only within this call, so holding forms by reference is enough.
    const auto real = [&forms](const std::string& t) { return OptionReal(t, forms.format); };
    if (options.longitude) {
        layout.longitude = ReadOption("--longitude", *options.longitude, real);
    }
    if (options.latitude) {
        layout.latitude = ReadOption("--latitude", *options.latitude, real);
    }
    if (options.date) {
        // The date is read in the order set for the run. A date column's remark cannot compete
        // with it, as --date beside a date column has already been refused.
        layout.date = ReadOption("--date", *options.date,
                                 [&forms](const std::string& t) { return ParseDate(t, forms.dateFormat); });
    }
    // The value is a whole number stored with its sign as given. A time's remark, this option and
    // --utc-offset write the same field, but they cannot overwrite one another, because the check
    // above lets through only one source of the offset.
    if (options.hoursToGmt) {
        layout.hoursToGmt = ReadOption("--hours-to-gmt", *options.hoursToGmt, [](const std::string& t) {
            return static_cast<double>(convert::TextToInteger(QString::fromUtf8(t)));
        });
    }
    if (options.utcOffset) {
        // Local time = UTC + offset, so the hours added to the clock to give GMT
        // are minus the offset (0 - offset keeps Z from giving -0).
        layout.hoursToGmt = 0.0 - ReadOption("--utc-offset", *options.utcOffset, [&forms](const std::string& t) {
                                      return ParseUtcOffset(t, forms.decimalSeparator);
                                  });
    }
    if (options.timeZone) {
        // The lookup runs here so that an unknown zone is reported at once, with the reason found.
        // The layout keeps the name as given, not the zone that was looked up.
        const ZoneLookup lookup = LookUpZone(*options.timeZone);
        if (!lookup.zone) {
            throw UsageError("--time-zone " + Quoted(*options.timeZone) + ": " + lookup.problem);
        }
        layout.timeZone = options.timeZone;
    }
    return layout;
}

}  // namespace series
