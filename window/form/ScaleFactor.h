#pragma once
// QT_SCALE_FACTOR as Qt can honour it. Qt takes any number there, and a
// window scaled by 200 (or 0, or nan) gets no backing store and crashes
// when it first paints; such a value is dropped before Qt starts.

#include <optional>
#include <string>

namespace window {

inline constexpr double kLeastScaleFactor = 0.1;
inline constexpr double kGreatestScaleFactor = 20.0;

// Why value (QT_SCALE_FACTOR's text, or null when unset) cannot be used,
// or nothing when it can: a number from 0.1 to 20.
std::optional<std::string> UnusableScaleFactor(const char* value);

// Drops an unusable QT_SCALE_FACTOR from the environment, saying so on
// standard error; call before the application object is made.
void DropUnusableScaleFactor();

}  // namespace window
