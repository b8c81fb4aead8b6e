#include "engine/storage/InvariantText.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace ik {
namespace {

// The blanks a number may have around it: tab, line feed, vertical tab, form feed, carriage return, space.
// Trailing NUL characters are tolerated as well, as text read from fixed-size buffers often carries them.
bool IsNumberBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimNumberBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == '\0' || IsNumberBlank(text.back()))) text.remove_suffix(1);
    while (!text.empty() && IsNumberBlank(text.front())) text.remove_prefix(1);
    return text;
}

// Unicode white space, the set a boolean's surrounding blanks come from (plus NUL).
bool IsUnicodeWhite(char32_t c) {
    return c == 0 || c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes one UTF-8 sequence at `text[i]`; sets `length` to its size. Malformed bytes decode to U+FFFD, which is
// not white space, so trimming stops there.
char32_t DecodeAt(std::string_view text, size_t i, size_t& length) {
    auto c = static_cast<unsigned char>(text[i]);
    length = 1;
    if (c < 0x80) return c;
    size_t need = c >= 0xF8 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (need == 0 || i + need >= text.size()) return 0xFFFD;
    char32_t cp = c & (0x3F >> need);
    for (size_t k = 1; k <= need; ++k) {
        auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (next & 0x3F);
    }
    length = need + 1;
    return cp;
}

std::string_view TrimUnicodeWhite(std::string_view text) {
    size_t begin = 0;
    size_t end = 0;
    bool seenContent = false;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        char32_t cp = DecodeAt(text, i, length);
        if (!IsUnicodeWhite(cp)) {
            if (!seenContent) begin = i;
            seenContent = true;
            end = i + length;
        }
        i += length;
    }
    return seenContent ? text.substr(begin, end - begin) : std::string_view();
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
    text = TrimNumberBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Accumulate towards the negative side, which holds one more value than the positive side.
    Int value = 0;
    constexpr Int kMin = std::numeric_limits<Int>::min();
    for (char c : text) {
        Int digit = c - '0';
        if (value < (kMin + digit) / 10) return std::nullopt;
        value = static_cast<Int>(value * 10 - digit);
    }
    if (negative) return value;
    if (value == kMin) return std::nullopt;
    return static_cast<Int>(-value);
}

}  // namespace

std::string InvariantText::FormatInt(int32_t value) { return fmt::format("{}", value); }

std::string InvariantText::FormatLong(int64_t value) { return fmt::format("{}", value); }

std::string InvariantText::FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return fmt::format("{:.7G}", static_cast<double>(value));
}

std::string InvariantText::FormatBool(bool value) { return value ? "True" : "False"; }

std::optional<int32_t> InvariantText::ParseInt(std::string_view text) { return ParseInteger<int32_t>(text); }

std::optional<int64_t> InvariantText::ParseLong(std::string_view text) { return ParseInteger<int64_t>(text); }

std::optional<float> InvariantText::ParseFloat(std::string_view text) {
    text = TrimNumberBlanks(text);
    if (text.empty()) return std::nullopt;
    bool negative = text.front() == '-';
    std::string_view unsignedText = text;
    if (text.front() == '+' || text.front() == '-') unsignedText.remove_prefix(1);
    if (EqualsIgnoringCase(text, "NaN")) return std::numeric_limits<float>::quiet_NaN();
    if (EqualsIgnoringCase(unsignedText, "Infinity")) {
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }

    // Rebuild the number without sign and separators, checking its shape on the way.
    std::string clean;
    clean.reserve(unsignedText.size());
    size_t i = 0;
    size_t wholeDigits = 0;
    size_t fractionDigits = 0;
    for (; i < unsignedText.size(); ++i) {
        char c = unsignedText[i];
        if (c >= '0' && c <= '9') {
            clean += c;
            ++wholeDigits;
        } else if (c == ',' && wholeDigits > 0) {
            continue;
        } else {
            break;
        }
    }
    if (i < unsignedText.size() && unsignedText[i] == '.') {
        clean += '.';
        for (++i; i < unsignedText.size() && unsignedText[i] >= '0' && unsignedText[i] <= '9'; ++i) {
            clean += unsignedText[i];
            ++fractionDigits;
        }
    }
    if (wholeDigits + fractionDigits == 0) return std::nullopt;
    bool negativeExponent = false;
    if (i < unsignedText.size() && (unsignedText[i] == 'e' || unsignedText[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < unsignedText.size() && (unsignedText[i] == '+' || unsignedText[i] == '-')) {
            negativeExponent = unsignedText[i] == '-';
            clean += unsignedText[i];
            ++i;
        }
        size_t exponentDigits = 0;
        for (; i < unsignedText.size() && unsignedText[i] >= '0' && unsignedText[i] <= '9'; ++i) {
            clean += unsignedText[i];
            ++exponentDigits;
        }
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != unsignedText.size()) return std::nullopt;

    float value = 0.0f;
    auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (end != clean.data() + clean.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large has no float to stand for it. Either the exponent or the digits
        // tell which: a number below one has a negative exponent or no whole digits but zeros.
        double wide = 0.0;
        auto wideResult = std::from_chars(clean.data(), clean.data() + clean.size(), wide);
        bool tiny = wideResult.ec == std::errc() ? std::fabs(wide) < 1.0 : negativeExponent;
        if (!tiny) return std::nullopt;
        value = 0.0f;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<bool> InvariantText::ParseBool(std::string_view text) {
    text = TrimUnicodeWhite(text);
    if (EqualsIgnoringCase(text, "True")) return true;
    if (EqualsIgnoringCase(text, "False")) return false;
    return std::nullopt;
}

}  // namespace ik
