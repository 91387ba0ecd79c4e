#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "convert/TextCursor.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>

namespace convert {
namespace {

// An exponent's digits are read while its value is below this bound.
constexpr int kExponentDigitBound = 500;

[[noreturn]] void Bad() { throw EConvertError("not a valid real number"); }

// The number copied in the one spelling from_chars reads, whatever the
// locale: "-", digits, ".", digits, "e", exponent. On the stack for field-
// sized texts; on the heap for longer ones.
class PlainSpelling {
public:
    explicit PlainSpelling(qsizetype textLength) {
        // Never longer than the text plus a "0" and an "e-4999".
        const auto bound = static_cast<std::size_t>(textLength) + 8;
        if (bound > sizeof local_) {
            heap_ = std::make_unique_for_overwrite<char[]>(bound);
            begin_ = heap_.get();
        }
        end_ = begin_;
    }
    void Append(char c) { *end_++ = c; }
    void AppendDigits(TextCursor& in) { end_ = in.CopyDigits(end_); }
    void AppendExponent(int exponent) {
        *end_++ = 'e';
        end_ = std::to_chars(end_, end_ + 6, exponent).ptr;
    }
    const char* begin() const { return begin_; }
    const char* end() const { return end_; }
    std::string_view View() const { return {begin_, static_cast<std::size_t>(end_ - begin_)}; }

private:
    char local_[96];
    std::unique_ptr<char[]> heap_;
    char* begin_ = local_;
    char* end_ = local_;
};

// Copies the mantissa: its digits with a '.' between the integer and the
// fraction digits ("0" when there are no integer digits).
void ReadMantissa(TextCursor& in, const QString& separator, PlainSpelling& out) {
    const char* const start = out.end();
    out.AppendDigits(in);
    const bool noIntegerDigits = out.end() == start;
    const bool hasSeparator = in.Take(QStringView(separator));
    if (noIntegerDigits) {
        if (!hasSeparator) {
            Bad();  // the mantissa must not be empty
        }
        out.Append('0');  // ".5" and a lone separator
    }
    if (hasSeparator) {
        out.Append('.');
        out.AppendDigits(in);
    }
}

// The decimal exponent of a mantissa's first non-zero digit ("0.05" gives
// -2); -1 when every digit is zero.
long long LeadingDigitExponent(std::string_view mantissa) {
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return -1;
    }
    const auto first64 = static_cast<long long>(first);
    const auto point64 = static_cast<long long>(point);
    return first < point ? point64 - first64 - 1 : point64 - first64;
}

// "e" or "E", an optional sign and digits, read until the value reaches the
// bound; 0 when there is no exponent at all.
int ReadExponent(TextCursor& in) {
    if (!in.Take(u'e') && !in.Take(u'E')) {
        return 0;
    }
    bool negative = false;
    if (in.Take(u'-')) {
        negative = true;
    } else {
        in.Take(u'+');
    }
    int exponent = 0;
    while (in.AtDigit()) {
        if (exponent >= kExponentDigitBound) {
            Bad();
        }
        exponent = exponent * 10 + in.TakeDigit();
    }
    return negative ? -exponent : exponent;
}

}  // namespace

double TextToReal(QStringView text, const FormatSettings& settings) {
    TextCursor in(text);
    in.SkipBlanks();
    bool negative = false;
    if (in.Take(u'-')) {
        negative = true;
    } else {
        in.Take(u'+');
    }
    PlainSpelling plain(text.size());
    ReadMantissa(in, settings.decimalSeparator, plain);
    const std::size_t mantissaLength = plain.View().size();
    const int exponent = ReadExponent(in);
    in.SkipBlanks();
    if (!in.AtEnd()) {
        Bad();
    }
    if (exponent != 0) {
        plain.AppendExponent(exponent);
    }

    double value = 0.0;
    const auto [end, ec] = std::from_chars(plain.begin(), plain.end(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow alike; the magnitude tells.
        if (LeadingDigitExponent(plain.View().substr(0, mantissaLength)) + exponent >= 0) {
            throw EOverflow();
        }
        value = 0.0;  // below half the smallest subnormal
    } else if (ec != std::errc() || end != plain.end()) {
        Bad();  // cannot happen for the spelling built above
    }
    return negative ? -value : value;
}

}  // namespace convert
