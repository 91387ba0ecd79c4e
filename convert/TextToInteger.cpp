#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "convert/TextCursor.h"

#include <cstdint>

namespace convert {
namespace {

[[noreturn]] void Bad() { throw EConvertError("not a valid integer"); }

int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// One or more hexadecimal digits to the end of the text, at most FFFFFFFF,
// taken as a 32-bit two's-complement pattern.
std::int32_t ReadHexToEnd(QStringView digits) {
    if (digits.isEmpty()) {
        Bad();
    }
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) {
            Bad();
        }
        value = value * 16 + static_cast<unsigned>(d);
        if (value > 0xFFFFFFFFu) {
            Bad();
        }
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The length of a hexadecimal prefix ("$", "x", "X", "0x", "0X") at the
// start of text, or 0.
qsizetype HexPrefixLength(QStringView text) {
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X')) {
        return 1;
    }
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        return 2;
    }
    return 0;
}

}  // namespace

std::int32_t TextToInteger(QStringView text) {
    TextCursor in(text);
    in.SkipBlanks();
    const QStringView rest = text.sliced(in.Position());
    if (const qsizetype prefix = HexPrefixLength(rest)) {
        return ReadHexToEnd(rest.sliced(prefix));
    }

    bool negative = false;
    if (in.Take(u'-')) {
        negative = true;
    } else {
        in.Take(u'+');
    }
    if (!in.AtDigit()) {
        Bad();
    }
    // Magnitude up to 2147483648, the one value only a negative sign allows.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    while (in.AtDigit()) {
        magnitude = magnitude * 10 + in.TakeDigit();
        if (magnitude > kLimit) {
            Bad();
        }
    }
    if (!in.AtEnd() || (!negative && magnitude == kLimit)) {
        Bad();
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace convert
