/*
 * Checks number formatting and parsing against tables of cases. Custom turns a double into text,
 * Parse turns text into a sign with two digit texts, and Write turns such a record back into text.
 * Each test walks a table of its own, and no state passes between them.
 */
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ik {
namespace {

// Rounding takes two steps: the value is first written with `significant` digits, and that decimal
// text is then rounded to `decimals` places. 2.5 gives 3 and -2.5 gives -3, where rounding halves
// to even would give 2 and -2.
TEST(NumberTextTest, CustomRoundsTheShownDigitsHalfAwayFromZero) {
    struct Case {
        double value;
        int significant;
        int decimals;
        const char* group;
        const char* expected;
    };
    const Case cases[] = {
        {12.345, 15, 2, "", "12.35"},
        {2.675, 15, 2, "", "2.68"},  // binary 2.67499999... is first shown as 2.67500000...
        {2.675, 17, 2, "", "2.67"},  // with every digit the binary value shows through
        {9.995, 15, 2, "", "10"},    // the carry runs into the whole part; zeros are optional
        {99.96, 15, 1, "", "100"},
        {0.5, 7, 0, "", "1"},
        {2.5, 7, 0, "", "3"},
        {-2.5, 7, 0, "", "-3"},
        {0.4, 7, 0, "", "0"},
        {-0.4, 7, 0, "", "0"},  // nothing left to be negative
        {0.0, 7, 0, ",", "0"},
        {1234.5, 7, 0, ",", "1,235"},
        {1234567.0, 7, 0, ",", "1,234,567"},
        {123456789.0, 7, 0, ",", "123,456,800"},  // 7 significant digits, then zeros
        {999.0, 7, 0, ",", "999"},
        {1000.0, 7, 0, ",", "1,000"},
        {0.004, 15, 2, "", "0"},
        {0.005, 15, 2, "", "0.01"},
        {0.0001234, 15, 6, "", "0.000123"},
        {1.5e20, 15, 0, ",", "150,000,000,000,000,000,000"},
        {std::nan(""), 15, 2, "", "NaN"},
        {std::numeric_limits<double>::infinity(), 15, 2, "", "Infinity"},
        {-std::numeric_limits<double>::infinity(), 15, 2, "", "-Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::Custom(c.value, c.significant, c.decimals, c.group), c.expected)
            << c.value << " with " << c.significant << " digits, " << c.decimals << " decimals";
    }
}

// The sign becomes a flag, group commas after a digit drop out wherever they stand, and leading
// zeros go, so "+007" leaves "7". Zeros at the end of the fraction stay, as in "50", and a missing
// whole part becomes "0".
TEST(NumberTextTest, ParseReadsSignGroupsAndFraction) {
    struct Case {
        const char* text;
        bool ok;
        bool negative;
        const char* whole;
        const char* fraction;
    };
    const Case cases[] = {
        {"1234567", true, false, "1234567", ""},
        {"  -1,234.50 ", true, true, "1234", "50"},
        {"+007", true, false, "7", ""},
        {".5", true, false, "0", "5"},
        {"5.", true, false, "5", ""},
        {"1,2,3", true, false, "123", ""},
        {"", false, false, "", ""},
        {"-", false, false, "", ""},
        {"abc", false, false, "", ""},
        {"12a", false, false, "", ""},
        {",12", false, false, "", ""},
        {"1e5", false, false, "", ""},
        {"1.2.3", false, false, "", ""},
    };
    for (const Case& c : cases) {
        const auto parsed = NumberText::Parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok) << '"' << c.text << '"';
        // A refused text leaves the optional empty, so there are no fields to compare.
        if (!c.ok) continue;
        EXPECT_EQ(parsed->negative, c.negative) << c.text;
        EXPECT_EQ(parsed->whole, c.whole) << c.text;
        EXPECT_EQ(parsed->fraction, c.fraction) << c.text;
    }
}

// Zeros at the end of the fraction are cut, but not below `minDecimals`: "500" becomes "5" with 0
// and "50" with 2. A zero loses its minus sign.
TEST(NumberTextTest, WriteGroupsTheWholePartAndKeepsRequiredDecimals) {
    struct Case {
        DecimalDigits number;
        const char* group;
        int minDecimals;
        const char* expected;
    };
    const Case cases[] = {
        {{false, "1234567", ""}, ".", 0, "1.234.567"}, {{false, "123", ""}, ",", 0, "123"},
        {{false, "1234", "500"}, ",", 0, "1,234.5"},   {{false, "1234", "500"}, ",", 2, "1,234.50"},
        {{true, "1000", ""}, "", 0, "-1000"},          {{true, "0", "000"}, ",", 0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText::Write(c.number, c.group, ".", c.minDecimals), c.expected);
}

}  // namespace
}  // namespace ik
