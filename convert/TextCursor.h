#pragma once
// A read position in a field's text, for the hand-written grammars.

#include <QStringView>

namespace convert {

class TextCursor {
public:
    explicit TextCursor(QStringView text)
        : begin_(text.utf16()), pos_(begin_), end_(begin_ + text.size()) {}

    bool AtEnd() const { return pos_ == end_; }
    qsizetype Position() const { return pos_ - begin_; }
    void Rewind(qsizetype pos) { pos_ = begin_ + pos; }

    // Blanks are the space character only: no tab, no non-breaking space.
    void SkipBlanks() {
        while (pos_ != end_ && *pos_ == u' ') {
            ++pos_;
        }
    }

    // ASCII digits only.
    bool AtDigit() const { return pos_ != end_ && static_cast<char16_t>(*pos_ - u'0') <= 9; }
    int TakeDigit() { return *pos_++ - u'0'; }

    // Copies the digits that come next to out as ASCII; gives the new end.
    char* CopyDigits(char* out) {
        while (AtDigit()) {
            *out++ = static_cast<char>(*pos_++);
        }
        return out;
    }

    // Takes c when it comes next.
    bool Take(char16_t c) {
        if (pos_ != end_ && *pos_ == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Takes the whole of word when it comes next; an empty word never matches.
    bool Take(QStringView word) {
        if (word.size() == 1) {
            return Take(word.utf16()[0]);
        }
        if (word.isEmpty() || end_ - pos_ < word.size()) {
            return false;
        }
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (pos_[i] != word.utf16()[i]) {
                return false;
            }
        }
        pos_ += word.size();
        return true;
    }

    // The length of word if it comes next (letter case ignored), else 0.
    qsizetype MatchLength(QStringView word) const {
        if (word.isEmpty() || pos_ == end_) {
            return 0;
        }
        // Most texts differ at once: compare the first characters first.
        const char16_t first = word.utf16()[0];
        if (!QChar::isSurrogate(first) && !QChar::isSurrogate(*pos_) &&
            Folded(first) != Folded(*pos_)) {
            return 0;
        }
        const QStringView rest(pos_, end_ - pos_);
        return rest.startsWith(word, Qt::CaseInsensitive) ? word.size() : 0;
    }

private:
    // Simple case folding, with ASCII on a fast path.
    static char32_t Folded(char16_t c) {
        if (c < 128) {
            return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
        }
        return QChar::toCaseFolded(char32_t{c});
    }

    const char16_t* begin_;
    const char16_t* pos_;
    const char16_t* end_;
};

}  // namespace convert
