#include "series/SafeText.h"

#include "series/MinusSigns.h"

namespace series {
namespace {

// The length of the UTF-8 sequence at the front of text, or 0 when it is
// none (a stray continuation byte, an overlong or cut sequence, a surrogate).
std::size_t SequenceLength(std::string_view text, char32_t& codePoint) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = b(0);
    std::size_t length = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (b(i) & 0x3F);
    }
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

void AppendHex(std::string& out, unsigned char byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0xF]);
}

// The embeddings, overrides and isolates that reorder the text around
// them on a terminal (a file name that reads backwards), the two
// noncharacters that XML does not allow, and the signs pasted for "-".
bool IsEscapedCodePoint(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFFFE || c == 0xFFFF ||
           IsMinusSign(c);
}

// \u202E
void AppendCodePoint(std::string& out, char32_t c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(kDigits[(c >> shift) & 0xF]);
    }
}

}  // namespace

std::string Shown(std::string_view text, std::size_t maxCharacters) {
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        if (characters == maxCharacters) {
            out += "...";
            break;
        }
        char32_t c = 0;
        const std::size_t length = SequenceLength(text, c);
        if (length == 0) {
            AppendHex(out, static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
        } else {
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
                for (std::size_t i = 0; i < length; ++i) {
                    AppendHex(out, static_cast<unsigned char>(text[i]));
                }
            } else if (IsEscapedCodePoint(c)) {
                AppendCodePoint(out, c);
            } else {
                out.append(text.substr(0, length));
            }
            text.remove_prefix(length);
        }
        ++characters;
    }
    return out;
}

std::string QuotedShown(std::string_view text) { return "\"" + Shown(text) + "\""; }

}  // namespace series
