// Text to integer: only a value or the conversion error; accepted exactly
// when an independent regular expression matches and the value fits, and
// then the value strtoll or strtoull gives.

#include "FuzzSupport.h"
#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"

#include <cerrno>
#include <climits>
#include <regex>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::TextOf(data, size);
    const std::string utf8 = text.toStdString();
    static const std::regex decimal(" *([+-]?[0-9]+)");
    static const std::regex hexadecimal(R"( *(\$|0x|0X|x|X)([0-9a-fA-F]+))");

    bool expectGood = false;
    long long expected = 0;
    std::smatch m;
    if (std::regex_match(utf8, m, decimal)) {
        errno = 0;
        const long long v = std::strtoll(m[1].str().c_str(), nullptr, 10);
        expectGood = errno == 0 && v >= INT_MIN && v <= INT_MAX;
        expected = v;
    } else if (std::regex_match(utf8, m, hexadecimal)) {
        errno = 0;
        const unsigned long long v = std::strtoull(m[2].str().c_str(), nullptr, 16);
        expectGood = errno == 0 && v <= 0xFFFFFFFFull;
        expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }

    try {
        const std::int32_t value = convert::TextToInteger(text);
        fuzz::Check(expectGood, "accepted only when well formed and in range", text);
        fuzz::Check(value == expected, "the value of the digits", text);
    } catch (const convert::EConvertError&) {
        fuzz::Check(!expectGood, "rejected only when bad", text);
    }
    return 0;
}
