// Text to real: only a value, the conversion error or the overflow; accepted
// exactly when an independent regular expression of the syntax matches, and
// then the value glibc's strtod gives for the same digits.

#include "FuzzSupport.h"
#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>

namespace {

std::string Escaped(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (std::strchr(".^$|()[]{}*+?\\", c) != nullptr) {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

// The exponent's digits are read while the value so far is below 500: the
// text is bad when all digits but the last, leading zeros aside, reach 500.
bool ExponentDigitsAllowed(const std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos || digits.size() - first < 2) {
        return true;
    }
    const std::string allButLast = digits.substr(first, digits.size() - first - 1);
    return allButLast.size() < 3 || (allButLast.size() == 3 && std::stoi(allButLast) < 500);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const convert::FormatSettings settings = fuzz::SettingsFor(data[0]);
    const QString text = fuzz::TextOf(data + 1, size - 1);
    const std::string utf8 = text.toStdString();

    // One expression per separator, built once.
    static std::map<QString, std::regex> grammars;
    auto found = grammars.find(settings.decimalSeparator);
    if (found == grammars.end()) {
        const std::string sep = Escaped(settings.decimalSeparator.toStdString());
        // Digits, then optionally the separator and digits; or the separator
        // and digits. No two parts can take the same characters, so a failed
        // match does not backtrack over every split of a long digit run.
        found = grammars
                    .emplace(settings.decimalSeparator,
                             std::regex(" *([+-]?)(?:([0-9]+)(?:" + sep + "([0-9]*))?|(" + sep +
                                        ")([0-9]*))(?:[eE]([+-]?)([0-9]*))? *"))
                    .first;
    }
    const std::regex& grammar = found->second;
    std::smatch m;
    // Groups: 1 sign, 2 integer digits, 3 their fraction digits, 4 a separator
    // with no integer digits, 5 its fraction digits, 6 exponent sign, 7 digits.
    const bool wellFormed =
        std::regex_match(utf8, m, grammar) && ExponentDigitsAllowed(m[7].str());

    double value = 0;
    bool overflow = false;
    bool bad = false;
    try {
        value = convert::TextToReal(text, settings);
    } catch (const convert::EConvertError&) {
        bad = true;
    } catch (const convert::EOverflow&) {
        overflow = true;
    }
    fuzz::Check(bad != wellFormed, "accepted exactly when the grammar matches", text);
    if (bad) {
        return 0;
    }

    // The same number in the C locale's spelling, read by strtod.
    const std::string integer = m[2].matched ? m[2].str() : "0";
    const std::string fraction = m[2].matched ? m[3].str() : m[5].str();
    const std::string plain = m[1].str() + integer + "." + fraction + "0e" + m[6].str() +
                              (m[7].length() ? m[7].str() : "0");
    errno = 0;
    const double reference = std::strtod(plain.c_str(), nullptr);
    const bool referenceOverflows = errno == ERANGE && std::isinf(reference);
    fuzz::Check(overflow == referenceOverflows, "overflow exactly beyond the double range", text);
    if (!overflow) {
        fuzz::Check(value == reference && std::signbit(value) == std::signbit(reference),
                    "the nearest double", text);
    }
    return 0;
}
