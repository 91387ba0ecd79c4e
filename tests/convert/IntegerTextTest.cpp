#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

struct IntegerRow {
    const char* text;
    std::optional<std::int32_t> want;  // nullopt: conversion error
};

const IntegerRow kIntegers[] = {
    {"2001", 2001},
    {"   -12", -12},
    {"+7", 7},
    {"007", 7},
    {"-0", 0},
    {"$7DA", 2010},
    {"x7da", 2010},
    {"X7Da", 2010},
    {"0x7DA", 2010},
    {"0X7da", 2010},
    {"  $10", 16},
    {"$00000000FF", 255},               // leading zeros do not count toward the limit
    {"$FFFFFFFF", -1},                  // a two's-complement pattern
    {"$80000000", -2147483647 - 1},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"0000000000002147483647", 2147483647},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999999", std::nullopt},
    {"$100000000", std::nullopt},       // above FFFFFFFF
    {"2001 ", std::nullopt},            // nothing may follow the number
    {"-0x10", std::nullopt},            // no sign before a hexadecimal form
    {"+$10", std::nullopt},
    {"$ 10", std::nullopt},
    {"0x-1", std::nullopt},
    {"$G", std::nullopt},
    {"1e3", std::nullopt},
    {"5.5", std::nullopt},
    {"", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"x", std::nullopt},
    {"00x10", std::nullopt},
    {"1 2", std::nullopt},
    {"\t1", std::nullopt},              // a tab is not a blank
    {"\xEF\xBC\x91", std::nullopt},     // a full-width digit one is not a digit
};

TEST(IntegerText, ReadsDecimalAndHexadecimalForms) {
    for (const IntegerRow& r : kIntegers) {
        SCOPED_TRACE(r.text);
        const QString text = QString::fromUtf8(r.text);
        if (r.want) {
            EXPECT_EQ(convert::TextToInteger(text), *r.want);
        } else {
            EXPECT_THROW(convert::TextToInteger(text), convert::EConvertError);
        }
    }
}

}  // namespace
