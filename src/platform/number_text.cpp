/*
 * Turns text into int32 and float values and back, and prepares text and hashes for printing. The
 * strict parsers trim white space, drop one leading plus and accept a number only if it fills the
 * rest of the text, while scanFloat reads a number at the front and reports how much it used.
 * Float work goes through scanFloat and the two format functions, which choose at compile time
 * between the charconv versions and the portable ones built on strtof and snprintf. The portable
 * versions are compiled in both cases and undo the process locale's decimal point, so text keeps
 * "." either way.
 */
#include "platform/number_text.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace castra {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// from_chars takes no leading '+'; one is allowed in front of a digit or a point.
std::string_view withoutPlus(std::string_view text) {
    // "+5" becomes "5", but "+-5", "++5" and a lone "+" keep their plus, so the number reader then
    // refuses them.
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        return text.substr(1);
    return text;
}

} // namespace

std::optional<int32_t> parseIntText(std::string_view text) {
    text = withoutPlus(trimmed(text));
    if (text.empty())
        return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Both tests are needed: ec catches overflow such as "3000000000", and ptr short of the end
    // catches trailing text such as "12px" or "1.5".
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<float> parseFloatText(std::string_view text) {
    text = withoutPlus(trimmed(text));
    if (text.empty())
        return std::nullopt;
    float value = 0;
    const FloatScan r = scanFloat(text, value);
    // The scan succeeds on "inf" and "nan", so finiteness is checked separately here; callers
    // never get either from this function.
    if (!r.ok || r.used != text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatFloatText(float value) {
#if CASTRA_HAS_FLOAT_CHARCONV
    return number_text_detail::formatGeneralStandard(value);
#else
    return number_text_detail::formatGeneralPortable(value);
#endif
}

std::string formatWholeText(float value) {
    // Fractions, infinities and NaN take the general form. Whole values go on to fixed form, so
    // 1e10 gives "10000000000" where formatFloatText gives "1e+10".
    if (!std::isfinite(value) || std::trunc(value) != value)
        return formatFloatText(value);
#if CASTRA_HAS_FLOAT_CHARCONV
    return number_text_detail::formatFixedStandard(value);
#else
    return number_text_detail::formatFixedPortable(value);
#endif
}

FloatScan scanFloat(std::string_view text, float& value) {
#if CASTRA_HAS_FLOAT_CHARCONV
    return number_text_detail::scanFloatStandard(text, value);
#else
    return number_text_detail::scanFloatPortable(text, value);
#endif
}

namespace number_text_detail {

#if CASTRA_HAS_FLOAT_CHARCONV
FloatScan scanFloatStandard(std::string_view text, float& value) {
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    FloatScan r;
    // No number at the front leaves used at 0 and both flags false. An out-of-range number still
    // reports its length, so a caller can step over it.
    if (ec == std::errc::invalid_argument)
        return r;
    r.used = static_cast<std::size_t>(ptr - text.data());
    r.ok = ec == std::errc();
    r.outOfRange = ec == std::errc::result_out_of_range;
    return r;
}

std::string formatGeneralStandard(float value) {
    char buffer[64];
    // Seven significant digits can lose the last bits of a float: 16777216 is written
    // "1.677722e+07".
    const auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, ptr);
}

std::string formatFixedStandard(float value) {
    char buffer[64];
    const auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    if (ec != std::errc())
        return formatGeneralStandard(value);
    return std::string(buffer, ptr);
}
#endif

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` starts with `word`, in any case.
bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    // Only the text is lowered, so word must be given in lower case.
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(text[i]) != word[i])
            return false;
    return true;
}

} // namespace

// Follows from_chars: no leading space or plus is taken, and value is written only when ok is set.
FloatScan scanFloatPortable(std::string_view text, float& value) {
    FloatScan r;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    const std::string_view rest = text.substr(i);

    // The words: "inf", "infinity", "nan" and "nan(letters, digits, _)".
    if (startsWithWord(rest, "inf")) {
        // The longer word is tried first; "infinit" counts as "inf" with 3 characters used,
        // leaving the rest to the caller.
        r.used = i + (startsWithWord(rest, "infinity") ? 8 : 3);
        r.ok = true;
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return r;
    }
    if (startsWithWord(rest, "nan")) {
        std::size_t n = 3;
        if (n < rest.size() && rest[n] == '(') {
            std::size_t k = n + 1;
            while (k < rest.size() && (isDigit(rest[k]) || (lower(rest[k]) >= 'a' && lower(rest[k]) <= 'z') ||
                                       rest[k] == '_'))
                ++k;
            // Without the closing bracket only "nan" is taken, so "nan(ab" uses 3 characters.
            if (k < rest.size() && rest[k] == ')')
                n = k + 1;
        }
        r.used = i + n;
        r.ok = true;
        value = negative ? -std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::quiet_NaN();
        return r;
    }

    // Digits, a point, digits: at least one digit in all.
    std::size_t digits = 0;
    // Tells a written zero such as "0.00" from a number like "1e-60" that strtof rounds to zero.
    bool nonZero = false;
    while (i < text.size() && isDigit(text[i])) {
        nonZero = nonZero || text[i] != '0';
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            nonZero = nonZero || text[i] != '0';
            ++i;
            ++digits;
        }
    }
    // A lone "-" or "." ends here with used still 0.
    if (digits == 0)
        return r;
    // An exponent counts only when it has digits.
    if (i < text.size() && lower(text[i]) == 'e') {
        // Looks ahead with k and moves i only once a digit is found, so "2e+" reads as 2 with one
        // character used.
        std::size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            ++k;
        if (k < text.size() && isDigit(text[k])) {
            while (k < text.size() && isDigit(text[k]))
                ++k;
            i = k;
        }
    }
    // Set before the range check, so an out-of-range number also reports its length.
    r.used = i;

    // What was taken is plain decimal now, which strtof rounds correctly; it may use the
    // locale's decimal point, so the point is written as the locale has it.
    std::string number(text.substr(0, i));
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
        for (char& c : number)
            if (c == '.')
                c = point;
    errno = 0;
    const float v = std::strtof(number.c_str(), nullptr);
    // Too large for a float, or so small it is lost as zero: out of range. A very small number
    // that still has a float (a denormal) is read.
    if (std::isinf(v) || (v == 0 && nonZero)) {
        r.outOfRange = true;
        return r;
    }
    r.ok = true;
    value = v;
    return r;
}

std::string formatGeneralPortable(float value) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    // snprintf returns the length it wanted, so a result of the buffer's size or more means the
    // text was cut.
    if (n <= 0 || n >= static_cast<int>(sizeof buffer))
        return "0";
    std::string out(buffer, static_cast<std::size_t>(n));
    // The files always have "." as the point, whatever the locale says.
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
        for (char& c : out)
            if (c == point)
                c = '.';
    return out;
}

std::string formatFixedPortable(float value) {
    char buffer[64];
    // With no decimals there is no point to put right for the locale.
    const int n = std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
    if (n <= 0 || n >= static_cast<int>(sizeof buffer))
        return formatGeneralPortable(value);
    return std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace number_text_detail

std::string quoteForLog(std::string_view text, std::size_t limit) {
    std::string out;
    const bool cut = text.size() > limit;
    for (char c : text.substr(0, limit)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7f) ? c : '?';
    }
    if (cut)
        out += "...";
    return out;
}

// On failure out keeps its old value, so a caller can set a default first.
bool readInt(std::string_view text, int32_t& out) {
    auto v = parseIntText(text);
    if (v) out = *v;
    return v.has_value();
}

bool readFloat(std::string_view text, float& out) {
    auto v = parseFloatText(text);
    if (v) out = *v;
    return v.has_value();
}

std::string hashText(uint64_t hash) {
    // Sixteen hex digits and the ending null; leading zeros keep the width fixed, so 255 gives
    // "00000000000000ff".
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

} // namespace castra
