#include "TestSettings.h"
#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using convert::EConvertError;
using convert::EOverflow;
using convert::TextToReal;
using testing_support::kSeparators;
using testing_support::Respell;
using testing_support::WithDecimalSeparator;

enum class Kind { Value, Bad, Overflow };

struct RealRow {
    const char* text;  // spelled with "." as the separator
    Kind kind;
    double want;
};

const RealRow kReals[] = {
    {"12.5", Kind::Value, 12.5},
    {"  -0.25  ", Kind::Value, -0.25},
    {".5", Kind::Value, 0.5},
    {"5.", Kind::Value, 5},
    {".", Kind::Value, 0},           // a lone separator reads as 0
    {"-.", Kind::Value, -0.0},
    {"1E+3", Kind::Value, 1000},
    {"2.5e-1", Kind::Value, 0.25},
    {"1e", Kind::Value, 1},          // no exponent digits: exponent 0
    {"1e+", Kind::Value, 1},
    {"+007.50", Kind::Value, 7.5},
    {"0.1", Kind::Value, 0.1},       // the nearest double
    {"1e0000499", Kind::Overflow, 0},  // leading zeros of the exponent add nothing
    {"1.7976931348623157e308", Kind::Value, std::numeric_limits<double>::max()},
    {"1.7976931348623159e308", Kind::Overflow, 0},  // rounds past the largest double
    {"1e-310", Kind::Value, 1e-310},                 // subnormal
    {"4.9406564584124654e-324", Kind::Value, std::numeric_limits<double>::denorm_min()},
    {"1e-400", Kind::Value, 0},       // too small: zero, never an error
    {"-1e-4999", Kind::Value, -0.0},  // zero keeps the text's sign
    {"0e4999", Kind::Value, 0},
    {"1e499", Kind::Overflow, 0},
    {"1e500", Kind::Overflow, 0},
    {"-1e4999", Kind::Overflow, 0},   // 499 then one more digit: still read
    {"1e5000", Kind::Bad, 0},         // a digit after the exponent reached 500
    {"1e-5000", Kind::Bad, 0},
    {"0e5000", Kind::Bad, 0},
    {"", Kind::Bad, 0},
    {"   ", Kind::Bad, 0},
    {"+", Kind::Bad, 0},
    {"e5", Kind::Bad, 0},
    {".e5", Kind::Value, 0},
    {"1 e5", Kind::Bad, 0},           // no blank before the exponent
    {"- 1", Kind::Bad, 0},            // no blank after the sign
    {"1 .5", Kind::Bad, 0},
    {"12,5", Kind::Bad, 0},           // the other separator
    {"1,000.5", Kind::Bad, 0},        // no thousands separators
    {"abc", Kind::Bad, 0},
    {"1e5x", Kind::Bad, 0},
    {"1..5", Kind::Bad, 0},
    {"+-1", Kind::Bad, 0},
    {"1e+-5", Kind::Bad, 0},
    {"0x10", Kind::Bad, 0},           // no hexadecimal form
    {"inf", Kind::Bad, 0},
    {"nan", Kind::Bad, 0},
    {"\t1", Kind::Bad, 0},            // a tab is not a blank
    {"1\xC2\xA0", Kind::Bad, 0},      // nor a non-breaking space
    {"\xEF\xBC\x91", Kind::Bad, 0},   // a full-width digit one is not a digit
};

TEST(RealText, ReadsExactlyTheAcceptedSyntaxUnderEverySeparator) {
    for (const QString& separator : kSeparators) {
        const auto settings = WithDecimalSeparator(separator);
        for (const RealRow& r : kReals) {
            const QString text = Respell(r.text, separator);
            SCOPED_TRACE(text.toStdString());
            switch (r.kind) {
            case Kind::Value: {
                const double got = TextToReal(text, settings);
                EXPECT_EQ(got, r.want);
                EXPECT_EQ(std::signbit(got), std::signbit(r.want));
                break;
            }
            case Kind::Bad:
                EXPECT_THROW(TextToReal(text, settings), EConvertError);
                break;
            case Kind::Overflow:
                EXPECT_THROW(TextToReal(text, settings), EOverflow);
                break;
            }
        }
    }
}

TEST(RealText, OverflowIsNotAConversionErrorAndSaysSo) {
    try {
        TextToReal(u"1e400", convert::FormatSettings{});
        FAIL() << "no error";
    } catch (const EConvertError&) {
        FAIL() << "overflow taken for a conversion error";
    } catch (const EOverflow& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

// Long mantissas: the exponent counts from the first non-zero digit, and a
// value written with thousands of digits reads as fast as a short one.
TEST(RealText, LongMantissasScaleByTheirExponent) {
    const convert::FormatSettings dot;
    const QString zeros(4000, QLatin1Char('0'));
    EXPECT_EQ(TextToReal(QStringLiteral("0.") + zeros + QStringLiteral("1e4001"), dot), 1.0);
    EXPECT_EQ(TextToReal(QStringLiteral("1") + zeros + QStringLiteral("e-4000"), dot), 1.0);
    EXPECT_THROW(TextToReal(QStringLiteral("1") + zeros, dot), EOverflow);
    EXPECT_EQ(TextToReal(QStringLiteral("0.") + zeros + QStringLiteral("1"), dot), 0.0);
    EXPECT_EQ(TextToReal(QStringLiteral("0.") + zeros + QStringLiteral("1e499"), dot), 0.0);
    EXPECT_EQ(TextToReal(zeros + QStringLiteral("12.5"), dot), 12.5);
}

// Random doubles printed with 17 significant digits read back as themselves.
TEST(RealText, SeventeenDigitsRoundTrip) {
    std::mt19937_64 random(20261216);
    for (const QString& separator : kSeparators) {
        const auto settings = WithDecimalSeparator(separator);
        for (int i = 0; i < 20000; ++i) {
            const double value = std::bit_cast<double>(random());
            if (!std::isfinite(value)) {
                continue;
            }
            char buffer[40];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::scientific, 16).ptr;
            const QString text = Respell(std::string(buffer, end).c_str(), separator);
            ASSERT_EQ(TextToReal(text, settings), value) << text.toStdString();
        }
    }
}

}  // namespace
