#pragma once
// The two errors the text conversions raise.

#include <stdexcept>

namespace convert {

// A text that does not follow the accepted syntax of its field. The caller
// marks the field; this error's message is never shown.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A well-formed real text whose value is beyond the double range (1e400).
// Not a conversion error: it ends a calculation and is shown in an error box.
class EOverflow : public std::runtime_error {
public:
    EOverflow() : std::runtime_error("Floating point overflow") {}
};

}  // namespace convert
