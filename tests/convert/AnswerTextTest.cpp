#include "TestSettings.h"
#include "convert/AnswerText.h"

#include <gtest/gtest.h>

#include <limits>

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

}  // namespace
