#include "series/Layout.h"

#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"

#include <QString>

namespace series {
namespace {

std::string ColumnSource(Column c) { return "the " + std::string(CanonicalName(c)) + " column"; }

// The one source of a quantity among the candidates present; UsageError when
// there are two, or none.
void RequireOne(const char* quantity, const std::vector<std::string>& sources) {
    if (sources.empty()) {
        throw UsageError(std::string("missing the ") + quantity + ": no column or option gives it");
    }
    if (sources.size() > 1) {
        throw UsageError(std::string("the ") + quantity + " is given twice: by " + sources[0] +
                         " and by " + sources[1]);
    }
}

template <typename Convert>
auto ReadOption(const char* option, const std::string& text, Convert convert) {
    try {
        return convert(text);
    } catch (const convert::EConvertError&) {
        throw UsageError(std::string(option) + ": not a valid value: \"" + text + "\"");
    } catch (const convert::EOverflow& overflow) {
        throw UsageError(std::string(option) + ": " + overflow.what() + ": \"" + text + "\"");
    }
}

}  // namespace

Layout MakeLayout(const std::vector<std::string>& header, const QuantityOptions& options,
                  const convert::FormatSettings& settings) {
    Layout layout;
    layout.fieldCount = header.size();
    layout.index.fill(-1);
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (const auto known = KnownColumn(header[i])) {
            int& slot = layout.index[static_cast<int>(*known)];
            if (slot >= 0) {
                throw UsageError("the " + std::string(CanonicalName(*known)) +
                                 " column is given twice: fields " + std::to_string(slot + 1) +
                                 " and " + std::to_string(i + 1) + " of the header");
            }
            slot = static_cast<int>(i);
        }
    }

    using C = series::Column;
    const auto sources = [&layout](std::initializer_list<C> columns,
                                   std::initializer_list<std::pair<bool, const char*>> opts) {
        std::vector<std::string> found;
        for (const C c : columns) {
            if (layout.Has(c)) {
                found.push_back(ColumnSource(c));
            }
        }
        for (const auto& [given, name] : opts) {
            if (given) {
                found.emplace_back(name);
            }
        }
        return found;
    };
    RequireOne("longitude", sources({C::Longitude}, {{options.longitude.has_value(), "--longitude"}}));
    RequireOne("latitude", sources({C::Latitude}, {{options.latitude.has_value(), "--latitude"}}));
    RequireOne("shadow angle", sources({C::ShadowAngle}, {}));

    // The date: year, month and day together, a date column, --date, or a timestamp.
    const bool anyOfYmd = layout.Has(C::Year) || layout.Has(C::Month) || layout.Has(C::Day);
    std::vector<std::string> dateSources = sources({C::Date, C::Timestamp}, {{options.date.has_value(), "--date"}});
    if (anyOfYmd) {
        dateSources.insert(dateSources.begin(), "the year, month and day columns");
    }
    RequireOne("date", dateSources);
    if (anyOfYmd) {
        for (const C c : {C::Year, C::Month, C::Day}) {
            if (!layout.Has(c)) {
                throw UsageError("missing the " + std::string(CanonicalName(c)) +
                                 " column: the year, month and day columns go together");
            }
        }
    }
    RequireOne("time", sources({C::Time, C::Timestamp}, {}));
    RequireOne("offset from GMT",
               sources({C::HoursToGmt, C::UtcOffset, C::Timestamp},
                       {{options.hoursToGmt.has_value(), "--hours-to-gmt"},
                        {options.utcOffset.has_value(), "--utc-offset"}}));

    const auto real = [&settings](const std::string& t) {
        return convert::TextToReal(QString::fromUtf8(t), settings);
    };
    if (options.longitude) {
        layout.longitude = ReadOption("--longitude", *options.longitude, real);
    }
    if (options.latitude) {
        layout.latitude = ReadOption("--latitude", *options.latitude, real);
    }
    if (options.date) {
        layout.date = ReadOption("--date", *options.date,
                                 [](const std::string& t) { return ParseIsoDate(t); });
    }
    if (options.hoursToGmt) {
        layout.hoursToGmt = ReadOption("--hours-to-gmt", *options.hoursToGmt, [](const std::string& t) {
            return static_cast<double>(convert::TextToInteger(QString::fromUtf8(t)));
        });
    }
    if (options.utcOffset) {
        // Local time = UTC + offset, so the hours added to the clock to give GMT
        // are minus the offset (0 - offset keeps Z from giving -0).
        layout.hoursToGmt = 0.0 - ReadOption("--utc-offset", *options.utcOffset,
                                             [](const std::string& t) { return ParseUtcOffset(t); });
    }
    return layout;
}

}  // namespace series
