/*
 * Checks the text of QT_SCALE_FACTOR and removes the variable when it cannot be used, after
 * reporting why on standard error.
 */
#include "window/form/ScaleFactor.h"

#include <QByteArray>
#include <QtGlobal>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace window {

std::optional<std::string> UnusableScaleFactor(const char* value) {
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    const char* end = value + std::strlen(value);
    double factor = 0;
    const auto [stop, ec] = std::from_chars(value, end, factor);
    // The whole text must be the number: "1.5x" stops at the x and is refused. from_chars also
    // parses "inf" and "nan", hence the isfinite test.
    if (ec == std::errc() && stop == end && std::isfinite(factor) && factor >= kLeastScaleFactor &&
        factor <= kGreatestScaleFactor) {
        return std::nullopt;
    }
    return "QT_SCALE_FACTOR=" + std::string(value).substr(0, 40) +
           " is not a number from 0.1 to 20; the window is drawn at its own size";
}

void DropUnusableScaleFactor() {
    if (const auto reason = UnusableScaleFactor(std::getenv("QT_SCALE_FACTOR"))) {
        std::fprintf(stderr, "umbrant: %s\n", reason->c_str());
        qunsetenv("QT_SCALE_FACTOR");
    }
}

}  // namespace window
