#pragma once
// The texts the calculator writes into its fields.

#include <QString>

namespace convert {

inline const QString kWorkingText = QStringLiteral("Working...");
inline const QString kInputBadText = QStringLiteral("Input bad");
inline const QString kBadFieldText = QStringLiteral("BAD: REENTER");
inline const QString kAnswerPromptText = QStringLiteral("Your answer here");

}  // namespace convert
