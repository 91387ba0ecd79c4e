/*
 * Cuts a pasted or dropped multi-line text at its first line break, leaving the text around it in
 * place. validate compares the input with the text it last accepted to find the inserted part,
 * then stores its result for the next call.
 */
#include "window/form/FirstLineValidator.h"

#include <QLineEdit>

#include <algorithm>

namespace window {
namespace {

qsizetype LineBreakIn(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || text[i] == u'\r') {
            return i;
        }
    }
    return -1;
}

}  // namespace

FirstLineValidator::FirstLineValidator(QLineEdit* edit) : QValidator(edit), accepted_(edit->text()) {}

QValidator::State FirstLineValidator::validate(QString& input, int& pos) const {
    if (LineBreakIn(input) < 0) {
        accepted_ = input;
        return Acceptable;
    }
    const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
    const qsizetype keptEnd = input.size() - cursor;  // the old text after the cursor
    // The limit stops the common start from reaching into the kept end. With "120" accepted and
    // "45\n6" pasted over the 2, input is "145\n60" and pos 5: keptEnd is 1, prefix 1, the result
    // "1450", the cursor 3.
    const qsizetype prefixLimit = std::min(cursor, std::max<qsizetype>(0, accepted_.size() - keptEnd));
    qsizetype prefix = 0;
    while (prefix < prefixLimit && input[prefix] == accepted_[prefix]) {
        ++prefix;
    }
    QStringView inserted = QStringView(input).mid(prefix, cursor - prefix);
    const qsizetype cut = LineBreakIn(inserted);
    if (cut >= 0) {
        inserted = inserted.left(cut);
    }
    QString kept = input.left(prefix) + inserted.toString() + input.mid(cursor);
    // A line break outside the inserted part (none in a text this accepted)
    // ends the text there as well.
    const qsizetype stray = LineBreakIn(kept);
    if (stray >= 0) {
        kept.truncate(stray);
    }
    pos = static_cast<int>(std::min(prefix + inserted.size(), kept.size()));
    input = kept;
    accepted_ = input;
    return Acceptable;
}

}  // namespace window
