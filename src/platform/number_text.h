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

// A 64-bit hash as 16 lower-case hex digits, as the dump, the records and --print-hash show it.
std::string hashText(uint64_t hash);

// The number at the start of a text, read as std::from_chars reads a float in its general
// format: an optional '-', digits with an optional point and exponent, or "inf", "infinity",
// "nan"; no '+', no white space, no hexadecimal. `used` is how many characters it took (0 when
// there is no number); `value` is left as it was when there is none or it is out of range.
struct FloatScan {
    std::size_t used = 0;
    bool ok = false;         // a number in range was read
    bool outOfRange = false; // a number was read whose value no float holds (nor a zero)
};
FloatScan scanFloat(std::string_view text, float& value);

// The two ways to do it: the standard library's, where it has one (not the browser build's
// libc++), and ours, built everywhere so that a test holds it to the other.
namespace number_text_detail {
FloatScan scanFloatPortable(std::string_view text, float& value);
std::string formatGeneralPortable(float value);
std::string formatFixedPortable(float value);
#if !defined(__EMSCRIPTEN__)
#define CASTRA_HAS_FLOAT_CHARCONV 1
FloatScan scanFloatStandard(std::string_view text, float& value);
std::string formatGeneralStandard(float value);
std::string formatFixedStandard(float value);
#endif
} // namespace number_text_detail

// A text cut to at most `limit` characters with every unprintable byte shown as '?', for log
// lines that quote outside input.
std::string quoteForLog(std::string_view text, std::size_t limit = 40);

} // namespace castra
