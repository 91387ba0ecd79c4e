#pragma once
// A read position in a field's text, for the hand-written grammars.

#include <QStringView>

namespace convert {

class TextCursor {
public:
    explicit TextCursor(QStringView text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    qsizetype Position() const { return pos_; }
    void Rewind(qsizetype pos) { pos_ = pos; }

    // Blanks are the space character only: no tab, no non-breaking space.
    void SkipBlanks() {
        while (!AtEnd() && text_[pos_] == u' ') {
            ++pos_;
        }
    }

    bool AtDigit() const { return !AtEnd() && text_[pos_] >= u'0' && text_[pos_] <= u'9'; }
    int TakeDigit() { return text_[pos_++].unicode() - u'0'; }

    // Takes c when it comes next.
    bool Take(char16_t c) {
        if (!AtEnd() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Takes the whole of word when it comes next; an empty word never matches.
    bool Take(QStringView word, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
        if (word.isEmpty() || !text_.sliced(pos_).startsWith(word, cs)) {
            return false;
        }
        pos_ += word.size();
        return true;
    }

    // The length of word if it comes next (letter case ignored), else 0.
    qsizetype MatchLength(QStringView word) const {
        return !word.isEmpty() && text_.sliced(pos_).startsWith(word, Qt::CaseInsensitive)
                   ? word.size()
                   : 0;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

}  // namespace convert
