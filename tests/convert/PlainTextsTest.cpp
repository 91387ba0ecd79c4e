#include "TestSettings.h"
#include "convert/AnswerText.h"
#include "convert/Calculation.h"
#include "convert/ConvertErrors.h"
#include "convert/PlainTexts.h"
#include "convert/TextConversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using convert::PlainTexts;
using testing_support::kSeparators;
using testing_support::WithDecimalSeparator;

// What the full conversion reads, or nothing when it refuses the text.
std::optional<double> FullReal(const std::string& text, const convert::FormatSettings& settings) {
    try {
        return convert::TextToReal(QString::fromStdString(text), settings);
    } catch (const convert::EConvertError&) {
        return std::nullopt;
    }
}

// Texts the fast path must leave to the full conversion, under "." and ",":
// each is read there, or refused there, but never guessed at here.
TEST(PlainTexts, LeavesEveryOtherSpellingOfARealToTheFullConversion) {
    for (const char* separator : {".", ","}) {
        SCOPED_TRACE(separator);
        const PlainTexts plain(WithDecimalSeparator(QString::fromLatin1(separator)));
        const std::string other = separator[0] == '.' ? "," : ".";
        const std::string s = separator;
        for (const std::string& text : std::vector<std::string>{" 12" + s + "5", "12" + s + "5 ", "+12" + s + "5", s + "5", "5" + s, s, "-" + s, "1e3",
              "2" + s + "5e-1", "12" + other + "5", "\xE2\x88\x92" "12" + s + "5", "", "-", "--5", "0x10",
              "12" + s + "5" + s + "5", "1234567890123456789012"}) {
            SCOPED_TRACE(text);
            EXPECT_FALSE(plain.Real(text).has_value());
        }
    }
    // A separator of more than one byte (U+066B) leaves every real to the
    // full conversion.
    const PlainTexts arabic(WithDecimalSeparator(QString(QChar(0x066B))));
    EXPECT_FALSE(arabic.Real("12").has_value());
    EXPECT_FALSE(arabic.Real("12\xD9\xAB" "5").has_value());
}

// Random plain decimals, short and long, read to the same double as the
// full conversion reads them, under "." and ",".
TEST(PlainTexts, ReadsPlainDecimalsAsTheFullConversionDoes) {
    std::mt19937_64 random(41);
    for (const char* separator : {".", ","}) {
        const convert::FormatSettings settings = WithDecimalSeparator(QString::fromLatin1(separator));
        const PlainTexts plain(settings);
        for (int i = 0; i < 20000; ++i) {
            std::string text = random() % 8 == 0 ? "-" : "";
            const int integerDigits = 1 + static_cast<int>(random() % 8);  // at most 20 characters in all
            const int fractionDigits = static_cast<int>(random() % 11);
            for (int d = 0; d < integerDigits; ++d) {
                text.push_back(static_cast<char>('0' + random() % 10));
            }
            if (fractionDigits > 0) {
                text += separator;
                for (int d = 0; d < fractionDigits; ++d) {
                    text.push_back(static_cast<char>('0' + random() % 10));
                }
            }
            SCOPED_TRACE(text);
            const std::optional<double> fast = plain.Real(text);
            ASSERT_TRUE(fast.has_value());
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*fast), std::bit_cast<std::uint64_t>(*FullReal(text, settings)));
        }
    }
}

TEST(PlainTexts, ReadsWholeNumbersAndLeavesTheRest) {
    const PlainTexts plain(convert::FormatSettings{});
    for (const char* text : {"0", "-0", "7", "-12", "2001", "007", "999999999", "-999999999"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(plain.Integer(text).has_value());
        EXPECT_EQ(*plain.Integer(text), convert::TextToInteger(QString::fromLatin1(text)));
    }
    for (const char* text : {"", "-", "+7", " 7", "7 ", "$7DA", "x6", "0x15", "5.5", "1000000000",
                             "2147483648", "\xE2\x88\x92" "7"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(plain.Integer(text).has_value());
    }
}

// The window's times ("10.30.0") on the fast path; a mark of the morning or
// afternoon, a colon, blanks, three digits, a part out of range go to the
// full conversion.
TEST(PlainTexts, ReadsTheWindowsTimesAndLeavesTheRest) {
    const convert::FormatSettings settings;
    const PlainTexts plain(settings);
    for (const char* text : {"0", "10", "10.30", "10.30.0", "23.59.59", "0.13.0", "07.05.09"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(plain.TimeOfDay(text).has_value());
        EXPECT_EQ(*plain.TimeOfDay(text), convert::TimeFieldToTimeOfDay(QString::fromLatin1(text), settings));
    }
    for (const char* text : {"7.30pm", "am 9", "7.30 PM", "10:30", " 10.30", "10.30.", "24.0.0", "10.60",
                             "010.30", "10.30.0.0", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(plain.TimeOfDay(text).has_value());
    }
    // A designator made of digits could be read in a plain time: every time
    // goes to the full conversion then.
    convert::FormatSettings digits = settings;
    digits.timePmString = QStringLiteral("1");
    EXPECT_FALSE(PlainTexts(digits).TimeOfDay("10.30").has_value());
}

// The Y's text in tenths on the common path against the rule itself: the
// 18-digit expansion cut after the tenths, raised when the next digit is 5
// or more. Values near a half tenth and random angles, both signs.
std::string ExpansionRuleText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17e", std::fabs(value));
    std::string digits = std::string(1, text[0]) + std::string(text + 2, 17);
    const int exponent = std::atoi(text + 20);
    // Digits standing for 10^1 and above, the tenths, and the next one.
    long long tenths = 0;
    int next = 0;
    for (int place = exponent, i = 0; place >= -2; --place, ++i) {
        const int d = place <= exponent && i < 18 ? digits[static_cast<std::size_t>(i)] - '0' : 0;
        if (place >= -1) {
            tenths = tenths * 10 + d;
        } else {
            next = d;
        }
    }
    if (exponent < -2) {
        tenths = 0;
        next = 0;
    }
    tenths += next >= 5 ? 1 : 0;
    std::string out = value < 0 && tenths != 0 ? "-" : "";
    return out + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

TEST(AnswerText, CommonValuesRoundAsTheExpansionRuleSays) {
    std::mt19937_64 random(4141);
    std::uniform_real_distribution<double> angle(-720.0, 720.0);
    for (int i = 0; i < 200000; ++i) {
        double value = angle(random);
        if (i % 2 == 0) {
            // Near a half tenth: n.n5 and a few units in the last place around it.
            value = std::nextafter((std::round(value * 10.0) + 0.5) / 10.0, 0.0);
            for (int k = static_cast<int>(random() % 7) - 3; k != 0; k += k > 0 ? -1 : 1) {
                value = std::nextafter(value, k > 0 ? 1e9 : -1e9);
            }
        }
        SCOPED_TRACE(value);
        ASSERT_EQ(convert::AnswerText(value, convert::FormatSettings{}).toStdString(), ExpansionRuleText(value));
    }
}

// The UTF-8 text for the companion is the window's text, under every separator.
TEST(AnswerText, AppendsTheSameTextAsUtf8) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> angle(-1e6, 1e6);
    for (const QString& separator : kSeparators) {
        const convert::FormatSettings settings = WithDecimalSeparator(separator);
        for (double value : {0.0, -0.0, 0.05, 359.96, 99999.5, -123456.7, 1e300, std::nan(""),
                             -std::numeric_limits<double>::infinity(), angle(random), angle(random) / 1e4}) {
            std::string out = "x";
            convert::AppendAnswerText(out, value, separator.toStdString());
            EXPECT_EQ(out, "x" + convert::AnswerText(value, settings).toStdString());
        }
    }
}

}  // namespace
