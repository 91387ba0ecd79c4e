#include "series/ExtendedForms.h"

#include "convert/ConvertErrors.h"

namespace series {
namespace {

[[noreturn]] void Bad() { throw convert::EConvertError("not of its form"); }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly count digits at the front of text, taken off it.
int TakeDigits(std::string_view& text, std::size_t count) {
    if (text.size() < count) {
        Bad();
    }
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsDigit(text[i])) {
            Bad();
        }
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(count);
    return value;
}

void TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) {
        Bad();
    }
    text.remove_prefix(1);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// YYYY-MM-DD at the front of text, taken off it.
CalendarDate TakeDate(std::string_view& text) {
    CalendarDate date;
    date.year = TakeDigits(text, 4);
    TakeChar(text, '-');
    date.month = TakeDigits(text, 2);
    TakeChar(text, '-');
    date.day = TakeDigits(text, 2);
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month)) {
        Bad();
    }
    return date;
}

}  // namespace

CalendarDate ParseIsoDate(std::string_view text) {
    text = Trimmed(text);
    const CalendarDate date = TakeDate(text);
    if (!text.empty()) {
        Bad();
    }
    return date;
}

double ParseUtcOffset(std::string_view text) {
    text = Trimmed(text);
    if (text == "Z" || text == "z") {
        return 0.0;
    }
    if (text.empty() || (text.front() != '+' && text.front() != '-')) {
        Bad();
    }
    const double sign = text.front() == '-' ? -1.0 : 1.0;
    text.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) {
        ++digits;
    }
    int hours = 0, minutes = 0;
    if (digits == 2 && text.size() == 5 && text[2] == ':') {  // hh:mm
        hours = TakeDigits(text, 2);
        TakeChar(text, ':');
        minutes = TakeDigits(text, 2);
    } else if (digits == 4 && text.size() == 4) {  // hhmm
        hours = TakeDigits(text, 2);
        minutes = TakeDigits(text, 2);
    } else if (digits == text.size() || (digits > 0 && text[digits] == '.')) {
        // hh, or decimal hours: digits, and optionally "." and more digits.
        if (digits == 0 || digits > 2) {
            Bad();
        }
        hours = TakeDigits(text, digits);
        double fraction = 0.0, scale = 1.0;
        if (!text.empty()) {
            TakeChar(text, '.');
            if (text.empty() || text.size() > 9) {
                Bad();
            }
            for (const char c : text) {
                if (!IsDigit(c)) {
                    Bad();
                }
                scale /= 10.0;
                fraction += (c - '0') * scale;
            }
            // Exact for the halves and quarters of offsets in use (+5.5, +5.75).
            if (hours > 23) {
                Bad();
            }
            return sign * (hours + fraction);
        }
    } else {
        Bad();
    }
    if (hours > 23 || minutes > 59) {
        Bad();
    }
    return sign * (hours + minutes / 60.0);
}

LocalTimestamp ParseTimestamp(std::string_view text) {
    text = Trimmed(text);
    LocalTimestamp stamp;
    stamp.date = TakeDate(text);
    if (text.empty() || (text.front() != 'T' && text.front() != 't' && text.front() != ' ')) {
        Bad();
    }
    text.remove_prefix(1);
    const int hour = TakeDigits(text, 2);
    TakeChar(text, ':');
    const int minute = TakeDigits(text, 2);
    int second = 0;
    bool roundUp = false;
    if (!text.empty() && text.front() == ':') {
        text.remove_prefix(1);
        second = TakeDigits(text, 2);
        if (!text.empty() && (text.front() == '.' || text.front() == ',')) {
            text.remove_prefix(1);
            if (text.empty() || !IsDigit(text.front())) {
                Bad();
            }
            roundUp = text.front() >= '5';  // half up: the first cut digit decides
            while (!text.empty() && IsDigit(text.front())) {
                text.remove_prefix(1);
            }
        }
    }
    if (hour > 23 || minute > 59 || second > 59) {
        Bad();
    }
    stamp.utcOffsetHours = ParseUtcOffset(text);
    const int total = hour * 3600 + minute * 60 + second + (roundUp ? 1 : 0);
    stamp.clock = {total / 3600, total / 60 % 60, total % 60};
    return stamp;
}

}  // namespace series
