// The whole calculation on eight texts (split at newlines): marks and answer
// agree, the only error is the overflow, and no other exception escapes.

#include "FuzzSupport.h"
#include "convert/Calculation.h"
#include "convert/CalculationTexts.h"

// The first byte picks the format settings and the rest is the input text, so the same fields can
// be tried under different settings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const convert::FormatSettings settings = fuzz::SettingsFor(data[0]);
    const QString input = fuzz::TextOf(data + 1, size - 1);
    const QStringList parts = input.split(QLatin1Char('\n'));
    convert::FieldTexts texts;
    // Fewer lines than fields leave the remaining texts as they were constructed; lines beyond
    // kFieldCount are ignored.
    for (int i = 0; i < convert::kFieldCount && i < parts.size(); ++i) {
        texts[i] = parts[i];
    }

    using Outcome = convert::CalculationResult::Outcome;
    const convert::CalculationResult r = convert::RunCalculation(texts, settings);
    // The strict comparison of neighbours catches a repeated mark as well as one out of order;
    // with no mark or a single one there is nothing to compare.
    for (int i = 1; i < r.marked.size(); ++i) {
        fuzz::Check(r.marked[i - 1] < r.marked[i], "marks in field order, once each", input);
    }
    // The outcome decides which other members may be filled: an answer excludes marks, bad input
    // needs at least one, and an error leaves the answer empty.
    switch (r.outcome) {
    case Outcome::Answer:
        fuzz::Check(r.marked.isEmpty(), "no answer when a field was marked", input);
        fuzz::Check(!r.answer.isEmpty() && r.answer != convert::kInputBadText, "an answer text", input);
        break;
    case Outcome::InputBad:
        fuzz::Check(!r.marked.isEmpty(), "input bad only with a mark", input);
        fuzz::Check(r.answer == convert::kInputBadText, "says Input bad", input);
        break;
    case Outcome::Error:
        fuzz::Check(r.errorMessage == QStringLiteral("Floating point overflow"), "only the overflow",
                    input);
        fuzz::Check(r.answer.isEmpty(), "no answer after an error", input);
        break;
    }
    return 0;
}
