#pragma once
// Decimal texts of numbers the way counters and labels show them: a number becomes a digit string that is
// rounded at a fixed number of decimals (half away from zero, judged on the shown digits), trailing optional
// decimals are dropped and the whole part may be grouped in threes. Independent of the process locale.
#include <optional>
#include <string>
#include <string_view>

namespace ik {

/// A decimal number as digit strings.
struct DecimalDigits {
    bool negative = false;    ///< a minus sign in front
    std::string whole = "0";  ///< whole part, no leading zeros (but at least "0")
    std::string fraction;     ///< digits after the decimal point
};

/// Builds, rounds and writes decimal digit strings.
class NumberText {
public:
    /// Nothing to make: every operation is static.
    NumberText() = delete;

    /// The digits of a finite value rounded to `significantDigits` significant digits.
    static DecimalDigits FromDouble(double value, int significantDigits);
    /// Reads "[blanks][+|-]digits[,digits...][.digits][blanks]" (at least one digit); nothing otherwise.
    static std::optional<DecimalDigits> Parse(std::string_view text);
    /// Rounds to at most `decimals` decimals, half away from zero on the first dropped digit.
    static DecimalDigits Round(DecimalDigits number, int decimals);
    /// Writes the number: the whole part grouped in threes with `groupSeparator` (none when empty), then the
    /// fraction after `decimalSeparator` with its trailing zeros dropped down to `minDecimals`. A number
    /// whose written digits are all zero carries no minus sign.
    static std::string Write(const DecimalDigits& number, std::string_view groupSeparator,
                             std::string_view decimalSeparator = ".", int minDecimals = 0);
    /// A value with `significantDigits` significant digits, then rounded to at most `maxDecimals` decimals:
    /// Custom(12.345, 15, 2, "") is "12.35". NaN gives "NaN", infinities "Infinity" and "-Infinity".
    static std::string Custom(double value, int significantDigits, int maxDecimals, std::string_view groupSeparator);
};

}  // namespace ik
