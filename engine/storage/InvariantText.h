#pragma once
// Text forms of saved and shown numbers, independent of the process locale: "." as decimal point, no digit
// grouping, booleans "True" and "False". Parsing accepts what a culture-invariant reader of those forms
// accepts: surrounding white space, a leading sign, thousands separators in a float's whole part, and the
// words for infinity and not-a-number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ik {

/// Culture-invariant formatting and parsing of numbers and booleans.
class InvariantText {
public:
    /// Decimal digits with a leading "-" when negative.
    static std::string FormatInt(int32_t value);
    /// Decimal digits with a leading "-" when negative.
    static std::string FormatLong(int64_t value);
    /// The general form with up to 7 significant digits: 0.1, 1E-05, 1234568, 1.234568E+07, NaN, -Infinity.
    static std::string FormatFloat(float value);
    /// "True" or "False".
    static std::string FormatBool(bool value);

    /// Optional blanks, an optional sign, decimal digits, optional blanks; nothing on any other text or overflow.
    static std::optional<int32_t> ParseInt(std::string_view text);
    /// As ParseInt, for 64-bit values.
    static std::optional<int64_t> ParseLong(std::string_view text);
    /// A decimal number with optional fraction and exponent, or NaN / Infinity / -Infinity in any letter case;
    /// values too large for a float give nothing, values too small give zero.
    static std::optional<float> ParseFloat(std::string_view text);
    /// "True" or "False" in any letter case, surrounding white space ignored.
    static std::optional<bool> ParseBool(std::string_view text);
};

}  // namespace ik
