// The answer text of any finite double: one digit after the separator, at
// most five significant digits, no sign on zero, and it reads back within
// half a unit of its last significant digit.

#include "FuzzSupport.h"
#include "convert/AnswerText.h"

#include <cmath>
#include <cstring>
#include <regex>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 + sizeof(double)) {
        return 0;
    }
    const convert::FormatSettings settings = fuzz::SettingsFor(data[0]);
    double value = 0;
    std::memcpy(&value, data + 1, sizeof value);
    if (!std::isfinite(value)) {
        return 0;
    }
    const QString text = convert::AnswerText(value, settings);
    QString plain = text;
    plain.replace(settings.decimalSeparator, QStringLiteral("."));
    const std::string s = plain.toStdString();

    static const std::regex fixed(R"((-?)([0-9]+)\.([0-9]))");
    static const std::regex exponent(R"(-?[1-9]\.[0-9]{4}E[+-][0-9]+)");
    std::smatch m;
    const double readBack = std::strtod(s.c_str(), nullptr);
    double halfUnit = 0;
    if (std::regex_match(s, m, fixed)) {
        fuzz::Check(m[2].length() == 1 || m[2].str()[0] != '0', "no leading zeros", text);
        fuzz::Check(m[2].length() <= 5, "at most five integer digits", text);
        fuzz::Check(m[1].length() == 0 || readBack != 0.0, "no sign on zero", text);
        halfUnit = m[2].length() == 5 ? 0.5 : 0.05;
    } else {
        fuzz::Check(std::regex_match(s, exponent), "fixed, or five digits and an exponent", text);
        fuzz::Check(std::fabs(value) >= 99999.5, "the exponent form only from 100000 on", text);
        halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(readBack))) - 4);
    }
    // The 18-digit expansion rounds first, so allow a relative 1e-15 more.
    fuzz::Check(std::fabs(readBack - value) <= halfUnit * (1 + 1e-12) + std::fabs(value) * 1e-15,
                "reads back within half a unit", text);
    return 0;
}
