#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using convert::FormatSettings;

// A text of n characters built by repeating a pattern.
QString Repeat(const char* pattern, int n) {
    QString out;
    const QString p = QString::fromUtf8(pattern);
    while (out.size() < n) {
        out += p;
    }
    out.truncate(n);
    return out;
}

// Converts text many times; the mean time per conversion, microseconds.
double MeanMicroseconds(const std::function<void()>& convert) {
    constexpr int kRuns = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        try {
            convert();
        } catch (const std::exception&) {
            // only the time counts here
        }
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kRuns;
}

// Every conversion reads its text once: 4096 characters of the worst shapes
// take microseconds, where a rescan per character would take milliseconds.
TEST(LongText, ConvertsInTimeLinearInItsLength) {
    const FormatSettings spanish = [] {
        FormatSettings s;
        s.timeAmString = QStringLiteral("a. m.");
        s.timePmString = QStringLiteral("p. m.");
        return s;
    }();
    const char* shapes[] = {" ", "9", "0", "1.", ". ", "e9", "1 . ", "a. m. ", "$F", "$0"};
    constexpr int kLength = 4096;
    // Generous for a sanitizer build on a loaded machine; a quadratic scan of
    // 4096 characters (16 million steps) takes far longer.
    constexpr double kLimitMicroseconds = 2000;
    for (const char* shape : shapes) {
        const QString text = Repeat(shape, kLength);
        SCOPED_TRACE(shape);
        EXPECT_LT(MeanMicroseconds([&] { convert::TextToReal(text, FormatSettings{}); }),
                  kLimitMicroseconds);
        EXPECT_LT(MeanMicroseconds([&] { convert::TextToInteger(text); }), kLimitMicroseconds);
        EXPECT_LT(MeanMicroseconds([&] { convert::TextToTime(text, spanish); }), kLimitMicroseconds);
    }
}

}  // namespace
