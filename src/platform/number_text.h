#pragma once
// Numbers as the game's text files hold them (the save file and the catalogues).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace castra {

// A decimal integer with an optional sign; white space around it is allowed, inside it is not.
// Anything else, or a value outside the 32-bit range, gives no value.
std::optional<int32_t> parseIntText(std::string_view text);

// A finite decimal number ("1024", "-362", "37.5", "1e-05"), white space around it allowed.
// "nan", "inf" and values outside the float range give no value.
std::optional<float> parseFloatText(std::string_view text);

// The same into a variable, which is left as it was when the text is not a number.
bool readInt(std::string_view text, int32_t& out);
bool readFloat(std::string_view text, float& out);

// The general form: up to 7 significant digits, "." as the point, no fraction part when the
// value is whole (1024, -362, 37.5).
std::string formatFloatText(float value);

// A whole amount (the gold) as plain integer digits, however large; a value with a fraction,
// which the game never makes, falls back to the general form.
std::string formatWholeText(float value);

// A text cut to at most `limit` characters with every unprintable byte shown as '?', for log
// lines that quote outside input.
std::string quoteForLog(std::string_view text, std::size_t limit = 40);

} // namespace castra
