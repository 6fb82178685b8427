// The number conversions of this build against the shared table; run with node in the
// browser build (exit 0 when every case agrees).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/number_text.h"
#include "platform/number_text_cases.h"

int main() {
    using namespace castra;
    namespace cases = number_text_cases;
    int failed = 0, checked = 0;
    for (const cases::Scan& c : cases::kScans) {
        float v = cases::kUnset;
        const FloatScan r = scanFloat(c.text, v);
        bool good = r.used == c.used && r.ok == c.ok && r.outOfRange == c.outOfRange;
        if (good && !c.ok) good = v == cases::kUnset;
        if (good && c.ok)
            good = c.isNan ? std::isnan(v) : (v == c.value && std::signbit(v) == std::signbit(c.value));
        if (!good) {
            std::printf("read \"%s\": used %zu ok %d out of range %d value %.9g\n", c.text, r.used, r.ok,
                        r.outOfRange, static_cast<double>(v));
            ++failed;
        }
        ++checked;
    }
    for (const cases::Format& c : cases::kFormats) {
        // The game's two forms: the general one, and whole amounts (which take whole values only).
        const std::string general = formatFloatText(c.value);
        if (general != c.general) {
            std::printf("write %.9g: \"%s\", not \"%s\"\n", static_cast<double>(c.value), general.c_str(),
                        c.general);
            ++failed;
        }
        if (std::trunc(c.value) == c.value) {
            const std::string whole = formatWholeText(c.value);
            if (whole != c.fixed) {
                std::printf("write whole %.9g: \"%s\", not \"%s\"\n", static_cast<double>(c.value),
                            whole.c_str(), c.fixed);
                ++failed;
            }
        }
        checked += 2;
    }
    // What the save and the catalogues hold comes back as it was written.
    for (float f : {0.0f, 1.0f, 37.5f, 35000.0f, -362.0f, 16777216.0f, 1e-05f, 3.0e9f}) {
        const auto back =
            parseFloatText(std::trunc(f) == f ? formatWholeText(f) : formatFloatText(f));
        if (!back || *back != f) {
            std::printf("round trip of %.9g failed\n", static_cast<double>(f));
            ++failed;
        }
        ++checked;
    }
    if (failed == 0)
        std::printf("number_text_check: all %d cases agree with the table\n", checked);
    else
        std::printf("number_text_check: %d of %d cases disagree with the table\n", failed, checked);
    return failed == 0 ? 0 : 1;
}
