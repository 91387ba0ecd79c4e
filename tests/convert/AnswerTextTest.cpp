#include "TestSettings.h"
#include "convert/AnswerText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::kSeparators;
using testing_support::Respell;
using testing_support::WithDecimalSeparator;

struct AnswerRow {
    double value;
    const char* text;  // spelled with "." as the separator
};

const AnswerRow kAnswers[] = {
    {0, "0.0"},
    {-0.0, "0.0"},
    {0.04, "0.0"},
    {-0.04, "0.0"},      // rounds to zero: no sign
    {0.05, "0.1"},       // 18 digits of 0.05 begin 500...
    {0.25, "0.3"},       // half away from zero on the decimal expansion
    {123.25, "123.3"},
    {359.94, "359.9"},
    {359.96, "360.0"},   // the carry runs through every nine
    {0.96, "1.0"},
    {-200, "-200.0"},
    {92.001309, "92.0"},
    {1234.56, "1234.6"},
    {12345.67, "12346.0"},  // five significant digits, then ".0"
    {-12345.4, "-12345.0"},
    {9999.94, "9999.9"},
    {9999.96, "10000.0"},    // rounds up to a fifth digit
    {-9999.96, "-10000.0"},
    {99999.4, "99999.0"},
    {99999.5, "1.0000E+5"},   // rounds to 100000: the exponent form
    {123456.7, "1.2346E+5"},
    {-123456.7, "-1.2346E+5"},
    {1e300, "1.0000E+300"},
    {std::numeric_limits<double>::max(), "1.7977E+308"},
    {std::numeric_limits<double>::denorm_min(), "0.0"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
};

TEST(AnswerText, FixedWithOneDecimalUnderEverySeparator) {
    for (const QString& separator : kSeparators) {
        const auto settings = WithDecimalSeparator(separator);
        for (const AnswerRow& r : kAnswers) {
            SCOPED_TRACE(r.value);
            EXPECT_EQ(convert::AnswerText(r.value, settings).toStdString(),
                      Respell(r.text, separator).toStdString());
        }
    }
}

// The number a text shows, read back from it: "NAN" and "INF" as themselves.
double ReadBack(const std::string& text) {
    if (text == "NAN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    EXPECT_EQ(end, text.data() + text.size()) << text;
    if (ec == std::errc::result_out_of_range) {
        return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;  // past the largest double, as strtod reads it
    }
    EXPECT_TRUE(ec == std::errc()) << text;
    return number;
}

void ExpectSameNumber(double value) {
    std::string text;
    convert::AppendAnswerText(text, value, ".");
    const double shown = ReadBack(text);
    const double number = convert::AnswerNumber(value);
    if (std::isnan(shown)) {
        EXPECT_TRUE(std::isnan(number)) << value;
    } else {
        // Bit for bit: "0.0" is +0, never -0.
        EXPECT_EQ(std::signbit(number), std::signbit(shown)) << value << " shows " << text;
        EXPECT_EQ(number, shown) << value << " shows " << text;
    }
}

TEST(AnswerText, TheAnswersNumberIsWhatItsTextReadsAs) {
    for (const AnswerRow& r : kAnswers) {
        SCOPED_TRACE(r.text);
        ExpectSameNumber(r.value);
    }
    // Angles as the solver gives them, ties of a twentieth and values
    // beyond ten thousand, where the text takes the long way.
    std::mt19937_64 random(41);
    std::uniform_real_distribution<double> angle(-720.0, 720.0);
    std::uniform_int_distribution<int> twentieths(-7200, 7200);
    std::uniform_real_distribution<double> large(-1e7, 1e7);
    for (int i = 0; i < 20000; ++i) {
        ExpectSameNumber(angle(random));
        ExpectSameNumber(twentieths(random) / 20.0);
        ExpectSameNumber(large(random));
    }
}

TEST(AnswerText, TheUtf8TextIsTheWindowsTextUnderEverySeparator) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-10000.0, 10000.0);
    std::uniform_int_distribution<int> twentieths(-200000, 200000);
    std::vector<double> values;
    for (const AnswerRow& r : kAnswers) {
        values.push_back(r.value);
    }
    for (int i = 0; i < 5000; ++i) {
        values.push_back(angle(random));
        values.push_back(twentieths(random) / 20.0);  // ties of a twentieth, below and beyond 10^4
    }
    for (const QString& separator : kSeparators) {
        const auto settings = WithDecimalSeparator(separator);
        const std::string utf8 = separator.toStdString();
        for (const double value : values) {
            std::string text;
            convert::AppendAnswerText(text, value, utf8);
            ASSERT_EQ(text, convert::AnswerText(value, settings).toStdString()) << value;
        }
    }
}

}  // namespace
