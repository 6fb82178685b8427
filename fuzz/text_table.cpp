// The text tables (content/texts/*.txt) must never crash the reader, whatever they hold: every
// entry it keeps has a key without the spaces around it and without "=", a bad line is named
// with the file, and reading the same text again gives the same table.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/texts.h"
#include "support/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TextTable t;
    std::string error;
    const bool ok = t.read(text, "fr.txt", error);
    fuzz::check(ok || error.rfind("fr.txt:", 0) == 0);
    for (const auto& [key, value] : t.entries()) {
        fuzz::check(!key.empty());
        fuzz::check(key.find('=') == std::string::npos && key.find('\n') == std::string::npos);
        fuzz::check(key.front() != ' ' && key.front() != '\t' && key.back() != ' ' && key.back() != '\t');
        fuzz::check(value.find('\r') == std::string::npos || value.back() != '\r');
    }
    TextTable again;
    std::string error2;
    fuzz::check(again.read(text, "fr.txt", error2) == ok && again.entries() == t.entries() && error2 == error);
    // The same through the file reader.
    TextTable fromFile;
    const std::string path = fuzz::writeInput("texts/fr.txt", data, size);
    std::string error3;
    fromFile.readFile(path, error3);
    fuzz::check(fromFile.entries() == t.entries());
    return 0;
}
