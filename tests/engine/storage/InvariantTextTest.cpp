/*
 * Pins down the text forms that InvariantText writes and accepts for floats, integers and
 * booleans. Most tests walk a table of inputs and expected results, where nullopt means that the
 * parser must refuse the text. Values that a table cannot compare with ==, such as NaN and
 * negative zero, are checked on their own. The last test joins the two halves by parsing what the
 * formatters wrote.
 */
#include "engine/storage/InvariantText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace ik {
namespace {

TEST(InvariantTextTest, FloatsUseTheGeneralFormWithSevenSignificantDigits) {
    struct Case {
        float value;
        std::string_view text;
    };
    // The table holds both edges of the plain form: 0.0001 is written out but 0.00001 becomes
    // 1E-05, and 1234567.89 rounds to the seven digits 1234568 while 12345678 would need eight and
    // becomes 1.234568E+07. 1e-40f is below the smallest normal float, so it is stored with fewer
    // bits and its seven digits read 9.999946E-41.
    const Case cases[] = {
        {0.1f, "0.1"},
        {0.00001f, "1E-05"},
        {0.0001f, "0.0001"},
        {1234567.89f, "1234568"},
        {12345678.0f, "1.234568E+07"},
        {-7.25f, "-7.25"},
        {1.0f / 3.0f, "0.3333333"},
        {3e38f, "3E+38"},
        {0.0f, "0"},
        {1e-40f, "9.999946E-41"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(InvariantText::FormatFloat(c.value), c.text);
}

TEST(InvariantTextTest, FormsDoNotDependOnTheProcessLocale) {
    // A locale with a decimal comma, when the system has one; C otherwise, which proves nothing but harms none.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    std::string saved = previous ? previous : "C";
    bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(InvariantText::FormatFloat(2.5f), "2.5");
    EXPECT_EQ(InvariantText::ParseFloat("2.5"), 2.5f);
    EXPECT_EQ(InvariantText::FormatLong(-1234567), "-1234567");
    // The locale belongs to the whole process, so it is put back before the skip below, which
    // returns from the test.
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
}

TEST(InvariantTextTest, IntegersAndBooleansHaveOneForm) {
    EXPECT_EQ(InvariantText::FormatInt(-7), "-7");
    // The magnitude of the smallest value does not fit in int32_t, so a formatter that negates
    // first would overflow here.
    EXPECT_EQ(InvariantText::FormatInt(std::numeric_limits<int32_t>::min()), "-2147483648");
    EXPECT_EQ(InvariantText::FormatLong(std::numeric_limits<int64_t>::max()), "9223372036854775807");
    EXPECT_EQ(InvariantText::FormatBool(true), "True");
    EXPECT_EQ(InvariantText::FormatBool(false), "False");
}

TEST(InvariantTextTest, IntegerParsing) {
    struct Case {
        std::string_view text;
        std::optional<int32_t> expected;
    };
    // Out of range means refused, not clamped or wrapped: 2147483647 parses and 2147483648 does
    // not. The entry with trailing NULs gives its length of 4, since a string_view made from a
    // plain literal would stop after "12". The no-break space is split from the "5" because \xA05
    // would be read as a single escape.
    const Case cases[] = {
        {"0", 0},
        {"-7", -7},
        {"+15", 15},
        {"  42\t", 42},
        {"\n\v\f\r9 ", 9},
        {std::string_view("12\0\0", 4), 12},  // trailing NULs
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1 000", std::nullopt},
        {"1,000", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x1F", std::nullopt},
        {"True", std::nullopt},
        {"\xC2\xA0"
         "5",
         std::nullopt},  // only ASCII blanks around numbers
    };
    for (const Case& c : cases) {
        // The optionals are compared whole, so a refused text cannot pass for a parsed 0.
        EXPECT_EQ(InvariantText::ParseInt(c.text), c.expected) << "[" << c.text << "]";
    }
}

TEST(InvariantTextTest, LongParsingCoversSixtyFourBits) {
    EXPECT_EQ(InvariantText::ParseLong("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(InvariantText::ParseLong("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(InvariantText::ParseLong("9223372036854775808"), std::nullopt);
    // Below the int32_t minimum of -2147483648, so this fails if the value passes through 32 bits
    // on the way.
    EXPECT_EQ(InvariantText::ParseLong(" -3000000000 "), -3000000000LL);
    EXPECT_EQ(InvariantText::ParseLong("3.0"), std::nullopt);
}

TEST(InvariantTextTest, FloatParsing) {
    struct Case {
        std::string_view text;
        std::optional<float> expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Too small and too large are treated differently: 1e-50 becomes 0, while 1e39, above the
    // float maximum of about 3.4e38, is refused. Commas are dropped without checking groups of
    // three, so "2,5" is 25, but a comma before the first digit is refused. "Infinity" is accepted
    // in lower case too, its short form "inf" is not.
    const Case cases[] = {
        {"0.1", 0.1f},
        {"1E-05", 0.00001f},
        {"1.234568E+07", 12345680.0f},
        {" -7.5 ", -7.5f},
        {"+2", 2.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e3", 1000.0f},
        {"1,234.5", 1234.5f},
        {"Infinity", inf},
        {"-Infinity", -inf},
        {"infinity", inf},
        {"1e-50", 0.0f},
        {"1e39", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1.5.2", std::nullopt},
        {",5", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"2,5", 25.0f},  // a comma is a thousands separator, never a decimal point
        {"True", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InvariantText::ParseFloat(c.text), c.expected) << "[" << c.text << "]";
    }
    // NaN is unequal to itself, so it would fail the table's comparison even when parsed
    // correctly.
    auto nan = InvariantText::ParseFloat("NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    // Negative zero equals zero under ==, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(*InvariantText::ParseFloat("-0")));
}

TEST(InvariantTextTest, BooleanParsing) {
    struct Case {
        std::string_view text;
        std::optional<bool> expected;
    };
    // Letter case is ignored and blanks are trimmed at the ends only, so "Tr ue" is refused.
    // Unlike the integer parser, this one also trims Unicode spaces: the same \xC2\xA0 that makes
    // ParseInt refuse its text is accepted here. A stray \xFF byte is not a space and makes the
    // text invalid.
    const Case cases[] = {
        {"True", true},
        {"False", false},
        {"true", true},
        {"FALSE", false},
        {"tRuE", true},
        {"  True\t\r\n", true},
        {std::string_view("False\0", 6), false},
        {"\xE2\x80\x83True\xC2\xA0", true},  // Unicode spaces around
        {"", std::nullopt},
        {"T", std::nullopt},
        {"1", std::nullopt},
        {"yes", std::nullopt},
        {"Tr ue", std::nullopt},
        {"True!", std::nullopt},
        {"\xFFTrue", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InvariantText::ParseBool(c.text), c.expected) << "[" << c.text << "]";
    }
}

TEST(InvariantTextTest, WrittenFormsReadBack) {
    for (int32_t v : {0, 1, -1, 123456, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        EXPECT_EQ(InvariantText::ParseInt(InvariantText::FormatInt(v)), v);
    }
    for (bool v : {true, false}) EXPECT_EQ(InvariantText::ParseBool(InvariantText::FormatBool(v)), v);
    // Seven digits do not always give the same float back, but they stay within one part in ten million.
    for (float v : {0.1f, 3.14159265f, -2.5e-7f, 6.02214e23f, 1234567.0f}) {
        auto back = InvariantText::ParseFloat(InvariantText::FormatFloat(v));
        ASSERT_TRUE(back.has_value());
        // The tolerance grows with the value, as the rounding to seven digits does: for 1234567 it
        // is about 1.23, for 0.1 about 0.0000001.
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-6f);
    }
}

}  // namespace
}  // namespace ik
