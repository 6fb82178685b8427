#pragma once
// What the number conversions must give, whichever way they are built: the native build
// checks both of its ways against these, the browser build the one it has.

#include <cstddef>

namespace castra::number_text_cases {

struct Scan {
    const char* text;
    std::size_t used;
    bool ok, outOfRange;
    float value; // when ok; NaN cases are told apart by isNan
    bool isNan = false;
};

inline constexpr float kUnset = -12345.0f; // what the value starts as: left alone on failure

inline const Scan kScans[] = {
    {"1024", 4, true, false, 1024.0f},
    {"-362", 4, true, false, -362.0f},
    {"37.5", 4, true, false, 37.5f},
    {"1e-05", 5, true, false, 1e-05f},
    {".5", 2, true, false, 0.5f},
    {"1.", 2, true, false, 1.0f},
    {"00012", 5, true, false, 12.0f},
    {"-0", 2, true, false, -0.0f},
    {"0.1", 3, true, false, 0.1f},
    {"3.4028235e38", 12, true, false, 3.4028235e38f},
    {"1e-40", 5, true, false, 1e-40f},   // a denormal is still a number
    {"1.4e-45", 7, true, false, 1.4e-45f},
    {"16777217", 8, true, false, 16777216.0f}, // rounds to even
    {"0.30000001192092896", 19, true, false, 0.3f},
    {"12abc", 2, true, false, 12.0f},
    {"-.5e1x", 5, true, false, -5.0f},
    {"1e", 1, true, false, 1.0f}, // an exponent without digits is not taken
    {"1e+", 1, true, false, 1.0f},
    {"2E3", 3, true, false, 2000.0f},
    {"1.5.2", 3, true, false, 1.5f},
    {"1,5", 1, true, false, 1.0f},
    {"0x10", 1, true, false, 0.0f}, // no hexadecimal
    {"inf", 3, true, false, __builtin_huge_valf()},
    {"-Infinity", 9, true, false, -__builtin_huge_valf()},
    {"infinit", 3, true, false, __builtin_huge_valf()},
    {"nan", 3, true, false, 0, true},
    {"NaN(x_1)", 8, true, false, 0, true},
    {"nan(", 3, true, false, 0, true},
    {"1e39", 4, false, true, 0},
    {"3.40282357e38", 13, false, true, 0},
    {"-1e50", 5, false, true, 0},
    {"1e-50", 5, false, true, 0},
    {"7e-46", 5, false, true, 0},
    {"", 0, false, false, 0},
    {"-", 0, false, false, 0},
    {".", 0, false, false, 0},
    {"e5", 0, false, false, 0},
    {"+1", 0, false, false, 0}, // a '+' is the caller's to take away
    {" 1", 0, false, false, 0},
    {"abc", 0, false, false, 0},
};

struct Format {
    float value;
    const char* general; // 7 significant digits
    const char* fixed;   // no fraction digits
};

inline const Format kFormats[] = {
    {1024.0f, "1024", "1024"},
    {-362.0f, "-362", "-362"},
    {37.5f, "37.5", "38"},
    {0.0f, "0", "0"},
    {-0.0f, "-0", "-0"},
    {0.1f, "0.1", "0"},
    {1234.5678f, "1234.568", "1235"},
    {12345678.0f, "1.234568e+07", "12345678"},
    {2147483648.0f, "2.147484e+09", "2147483648"},
    {1e-05f, "1e-05", "0"},
    {0.0001f, "0.0001", "0"},
    {2.5f, "2.5", "2"}, // halves round to even
    {3.5f, "3.5", "4"},
    {9999999.0f, "9999999", "9999999"},
    {99999995.0f, "9.999999e+07", "99999992"}, // the nearest float
    {3.4028235e38f, "3.402823e+38", "340282346638528859811704183484516925440"},
    {1e-40f, "9.999946e-41", "0"},
};

} // namespace castra::number_text_cases
