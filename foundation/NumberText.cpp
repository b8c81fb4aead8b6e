/*
 * Numbers pass through here as DecimalDigits: FromDouble or Parse produces them, Round shortens
 * them and Write turns them into text, with Custom chaining the route from a double. Rounding
 * works on decimal characters and not on the binary value, so 1.005 at 15 significant digits and
 * two decimals becomes "1.01" although the stored double lies slightly below 1.005. The steps
 * share no state, and the sign travels apart from the digits until Write decides whether to show
 * it.
 */
#include "foundation/NumberText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ik {
namespace {

void TrimLeadingZeros(std::string& whole) {
    // "007" becomes "7"; "000" and an empty string become "0", which is how Parse gets a whole
    // part for ".5".
    const std::size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? "0" : whole.substr(first);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

DecimalDigits NumberText::FromDouble(double value, int significantDigits) {
    DecimalDigits d;
    // signbit also marks -0.0 as negative; Write leaves that sign out.
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) return d;
    // The format's precision counts the digits after the first one, hence one less than asked;
    // requests below 1 are treated as 1.
    const int precision = std::max(significantDigits, 1) - 1;
    // "d.ddddde+XX": the significant digits and the power of ten of the first one.
    const std::string text = fmt::format("{:.{}e}", magnitude, precision);
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(text.c_str() + e + 1);
    // 12.345 has exponent 1, so two digits are whole.
    const int wholeCount = exponent + 1;  // digits before the decimal point
    if (wholeCount <= 0) {                // the whole part stays "0"
        // Zeros between the point and the first significant digit: 0.00123 has exponent -3, so two
        // zeros go before "123".
        d.fraction.assign(static_cast<std::size_t>(-wholeCount), '0');
        d.fraction += digits;
    } else if (static_cast<std::size_t>(wholeCount) >= digits.size()) {
        d.whole = digits;
        // The rounded digits end before the decimal point, so zeros fill the gap: 1500000 at two
        // significant digits is "15" plus five zeros.
        d.whole.append(static_cast<std::size_t>(wholeCount) - digits.size(), '0');
    } else {
        d.whole = digits.substr(0, static_cast<std::size_t>(wholeCount));
        d.fraction = digits.substr(static_cast<std::size_t>(wholeCount));
    }
    TrimLeadingZeros(d.whole);
    return d;
}

std::optional<DecimalDigits> NumberText::Parse(std::string_view text) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && IsBlank(text[i])) ++i;
    while (end > i && IsBlank(text[end - 1])) --end;
    DecimalDigits d;
    // Drops the default "0" so that the digits read can simply be appended.
    d.whole.clear();
    if (i < end && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
    bool anyDigit = false;
    // Commas are skipped without checking the group sizes, so "1,2,3" reads as 123.
    for (; i < end && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ','); ++i) {
        if (text[i] == ',') {
            if (!anyDigit) return std::nullopt;  // a group separator needs digits before it
            continue;
        }
        d.whole.push_back(text[i]);
        anyDigit = true;
    }
    // Digits are optional on either side of the point: "5." and ".5" are accepted, "." alone is
    // not.
    if (i < end && text[i] == '.') {
        for (++i; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            d.fraction.push_back(text[i]);
            anyDigit = true;
        }
    }
    // Any character left over, as in "12a", rejects the whole text.
    if (i != end || !anyDigit) return std::nullopt;
    TrimLeadingZeros(d.whole);
    return d;
}

DecimalDigits NumberText::Round(DecimalDigits number, int decimals) {
    decimals = std::max(decimals, 0);
    // Short fractions are returned as they are, without padding.
    if (number.fraction.size() <= static_cast<std::size_t>(decimals)) return number;
    // Only the first dropped digit counts: 2.449 at one decimal stays 2.4. The sign plays no part,
    // so halves move away from zero.
    const bool up = number.fraction[static_cast<std::size_t>(decimals)] >= '5';
    number.fraction.resize(static_cast<std::size_t>(decimals));
    if (!up) return number;
    // Add one unit in the last kept place, carrying through the fraction into the whole part.
    std::string digits = number.whole + number.fraction;
    int k = static_cast<int>(digits.size()) - 1;
    for (; k >= 0; --k) {
        if (digits[static_cast<std::size_t>(k)] == '9') {
            digits[static_cast<std::size_t>(k)] = '0';
        } else {
            ++digits[static_cast<std::size_t>(k)];
            break;
        }
    }
    // Every digit was a 9 and is now 0, so the number grows by one place: 9.996 at two decimals
    // goes from "999" to "1000".
    if (k < 0) digits.insert(digits.begin(), '1');
    // The fraction keeps its length, so any added digit belongs to the whole part: "1000" splits
    // into "10" and "00".
    const std::size_t wholeCount = digits.size() - number.fraction.size();
    number.whole = digits.substr(0, wholeCount);
    number.fraction = digits.substr(wholeCount);
    TrimLeadingZeros(number.whole);
    return number;
}

std::string NumberText::Write(const DecimalDigits& number, std::string_view groupSeparator,
                              std::string_view decimalSeparator, int minDecimals) {
    std::string fraction = number.fraction;
    while (fraction.size() > static_cast<std::size_t>(std::max(minDecimals, 0)) && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string whole;
    const std::size_t n = number.whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes wherever a multiple of three digits remains: "1234567" gets one before
        // 2 and one before 5.
        if (i > 0 && (n - i) % 3 == 0) whole.append(groupSeparator);
        whole.push_back(number.whole[i]);
    }
    // Judged after rounding, so -0.004 at two decimals is written "0" and not "-0".
    const bool zero = number.whole.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    std::string out = number.negative && !zero ? "-" : "";
    out += whole;
    if (!fraction.empty()) {
        out.append(decimalSeparator);
        out += fraction;
    }
    return out;
}

std::string NumberText::Custom(double value, int significantDigits, int maxDecimals, std::string_view groupSeparator) {
    // FromDouble needs a finite value, because "nan" and "inf" carry no exponent to split at.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return Write(Round(FromDouble(value, significantDigits), maxDecimals), groupSeparator);
}

}  // namespace ik
