#include "platform/number_text.h"

#include <charconv>
#include <cmath>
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
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<float> parseFloatText(std::string_view text) {
    text = withoutPlus(trimmed(text));
    if (text.empty())
        return std::nullopt;
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatFloatText(float value) {
    char buffer[64];
    const auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, ptr);
}

std::string formatWholeText(float value) {
    if (!std::isfinite(value) || std::trunc(value) != value)
        return formatFloatText(value);
    char buffer[64];
    const auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    if (ec != std::errc())
        return formatFloatText(value);
    return std::string(buffer, ptr);
}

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

} // namespace castra
