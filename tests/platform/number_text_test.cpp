/*
 * Tables of texts and values check the parse and format functions first, then the portable and the
 * standard conversions, which must both give the results of the shared tables. A last test
 * compares those two ways with each other over a long row of generated floats. A scan reads as
 * much of the front of a text as makes a number and reports how far it came, while the parse
 * functions demand that the whole text, apart from surrounding whitespace, be one finite number.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/number_text_cases.h"

namespace castra {
namespace {

TEST(NumberText, Integers) {
    struct Case {
        const char* text;
        std::optional<int32_t> expected;
    };
    // Whitespace around the number and one leading sign are allowed. The range ends are exact:
    // 2147483647 is taken and 2147483648, one more, gives no value instead of wrapping. 250.0 is
    // refused rather than cut down to 250.
    const Case cases[] = {
        {"250", 250},          {" 250 ", 250},        {"\t\n250\r\n", 250},
        {"-7", -7},            {"+7", 7},             {"0", 0},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::nullopt}, {"250.0", std::nullopt}, {"", std::nullopt},
        {"   ", std::nullopt}, {"2 50", std::nullopt}, {"12abc", std::nullopt},
        {"+-3", std::nullopt}, {"--3", std::nullopt}, {"+", std::nullopt},
        {"-", std::nullopt},   {"0x10", std::nullopt}, {"1e3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseIntText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, Floats) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    };
    // Several texts that a scan accepts, at least in part, are refused here: nan and inf are not
    // finite, and 1.5.2 leaves .2 over after the scan has taken 1.5. A leading plus goes the other
    // way: refused by the scan, accepted here.
    const Case cases[] = {
        {"1024", 1024.0f},     {"-362", -362.0f},     {"37.5", 37.5f},
        {" 37.5\t", 37.5f},    {"1e-05", 1e-05f},     {"+2.5", 2.5f},
        {".5", 0.5f},          {"35000", 35000.0f},   {"nan", std::nullopt},
        {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e50", std::nullopt},
        {"", std::nullopt},    {"1,5", std::nullopt}, {"1.5.2", std::nullopt},
        {"abc", std::nullopt}, {"0x1p3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseFloatText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, GeneralFormAndWholeAmounts) {
    struct Case {
        float value;
        const char* general;
        const char* whole;
    };
    // The two forms differ only for whole numbers too long for seven digits. An amount with a
    // fraction reads the same in both, so 1234.5678 gives 1234.568 either way.
    const Case cases[] = {
        {1024.0f, "1024", "1024"},
        {-362.0f, "-362", "-362"},
        {37.5f, "37.5", "37.5"},
        {35000.0f, "35000", "35000"},
        {0.0f, "0", "0"},
        {1234.5678f, "1234.568", "1234.568"},
        // A large purse keeps every digit instead of the exponent of the general form.
        {12345678.0f, "1.234568e+07", "12345678"},
        {2147483648.0f, "2.147484e+09", "2147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatFloatText(c.value), c.general) << c.value;
        EXPECT_EQ(formatWholeText(c.value), c.whole) << c.value;
    }
    // Every whole amount comes back exactly.
    for (float v : {0.0f, 1.0f, 35000.0f, 16777216.0f, 3.0e9f, -2500.0f})
        EXPECT_EQ(parseFloatText(formatWholeText(v)), v) << v;
}

TEST(NumberText, QuotesOutsideTextSafely) {
    EXPECT_EQ(quoteForLog("###LEGION###"), "###LEGION###");
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The zero, the escape byte and 0xff each become one question mark.
    EXPECT_EQ(quoteForLog(std::string("a\0b\x1b\xff", 5)), "a?b??");
    // The second argument is the greatest number of characters kept; the three dots come on top of
    // it.
    EXPECT_EQ(quoteForLog(std::string(50, 'x'), 10), "xxxxxxxxxx...");
}

} // namespace
} // namespace castra

namespace castra {
namespace {

using namespace number_text_detail;
namespace cases = number_text_cases;

void expectScan(const char* way, FloatScan (*scan)(std::string_view, float&), const cases::Scan& c) {
    // Starting from a value no table entry expects shows whether a failed scan wrote to it.
    float v = cases::kUnset;
    const FloatScan r = scan(c.text, v);
    EXPECT_EQ(r.used, c.used) << way << " \"" << c.text << '"';
    EXPECT_EQ(r.ok, c.ok) << way << " \"" << c.text << '"';
    EXPECT_EQ(r.outOfRange, c.outOfRange) << way << " \"" << c.text << '"';
    if (!c.ok) {
        EXPECT_EQ(v, cases::kUnset) << way << " \"" << c.text << "\" changed the value";
    } else if (c.isNan) {
        // NaN is unequal even to itself, so it cannot go through the comparison below.
        EXPECT_TRUE(std::isnan(v)) << way << " \"" << c.text << '"';
    } else {
        EXPECT_EQ(v, c.value) << way << " \"" << c.text << '"';
        // -0 and 0 compare equal, so only the sign bit shows that "-0" kept its minus.
        EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << way << " \"" << c.text << '"';
    }
}

// Both ways of reading and writing numbers give the table's results.
TEST(NumberTextWays, ReadTheTable) {
    for (const cases::Scan& c : cases::kScans) {
        expectScan("portable", scanFloatPortable, c);
        expectScan("standard", scanFloatStandard, c);
    }
}

TEST(NumberTextWays, WriteTheTable) {
    for (const cases::Format& c : cases::kFormats) {
        EXPECT_EQ(formatGeneralPortable(c.value), c.general) << c.value;
        EXPECT_EQ(formatGeneralStandard(c.value), c.general) << c.value;
        EXPECT_EQ(formatFixedPortable(c.value), c.fixed) << c.value;
        EXPECT_EQ(formatFixedStandard(c.value), c.fixed) << c.value;
    }
}

// Beyond the table: floats spread over every exponent, written both ways and read back both
// ways, agree to the bit.
TEST(NumberTextWays, AgreeOverTheWholeRange) {
    uint32_t bits = 0x9e3779b9u;
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, and with this multiplier and odd increment no
        // pattern comes back before all 2^32 have been passed through. The run is the same each
        // time, so the bits printed on failure identify the case.
        bits = bits * 1664525u + 1013904223u;
        float f;
        // Copies the bits as they are; a conversion would turn the integer's value into a float
        // instead.
        std::memcpy(&f, &bits, sizeof f);
        // Patterns with all exponent bits set are infinities or NaNs, about one in 256, or some
        // 780 of the 200000.
        if (!std::isfinite(f))
            continue;
        const std::string general = formatGeneralStandard(f);
        ASSERT_EQ(formatGeneralPortable(f), general) << bits;
        // The fraction is cut off first, so this compares the digits of whole numbers, up to 39 of
        // them; rounding of halves is left to the table.
        ASSERT_EQ(formatFixedPortable(std::trunc(f)), formatFixedStandard(std::trunc(f))) << bits;
        // Nine digits give every float back exactly; seven give the nearest seven-digit float.
        char nine[64];
        std::snprintf(nine, sizeof nine, "%.9g", static_cast<double>(f));
        for (const std::string& text : {general, std::string(nine)}) {
            float a = cases::kUnset, b = cases::kUnset;
            const FloatScan ra = scanFloatPortable(text, a), rb = scanFloatStandard(text, b);
            ASSERT_EQ(ra.used, rb.used) << text;
            ASSERT_EQ(ra.ok, rb.ok) << text;
            ASSERT_EQ(ra.outOfRange, rb.outOfRange) << text;
            uint32_t ba, bb;
            std::memcpy(&ba, &a, sizeof a);
            std::memcpy(&bb, &b, sizeof b);
            // Comparing bits also tells -0 from 0. If both scans fail, both values still hold
            // kUnset and agree.
            ASSERT_EQ(ba, bb) << text;
        }
        float back = 0;
        scanFloatPortable(nine, back);
        ASSERT_EQ(back, f) << nine;
        ++compared;
    }
    // Guards against a loop that skips nearly everything and so passes without comparing much.
    EXPECT_GT(compared, 190000);
}

} // namespace
} // namespace castra
