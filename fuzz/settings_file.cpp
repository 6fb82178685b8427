// The settings file (content/settings.txt, "key = value") must never crash its reader: a
// value it finds has no spaces around it and no line break, and a key it does not hold is "".

#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/save_load.h"
#include "support/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    const std::string path = fuzz::writeInput("settings.txt", data, size);
    for (const char* key : {"privacy_url", "", "a", "#"}) {
        const std::string v = readSetting(path, key);
        fuzz::check(v.find('\n') == std::string::npos);
        if (!v.empty()) fuzz::check(v.front() != ' ' && v.front() != '\t' && v.back() != ' ' && v.back() != '\t');
    }
    fuzz::check(readSetting(path, "a key no file of ours has\n").empty());
    return 0;
}
