#pragma once
// A temporary folder of the fuzz process's own, made once and removed when the process ends,
// for targets whose reader takes a file.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace castra::fuzz {

inline const std::string& folder() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "castra-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        static std::string kept = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(kept, ec);
        });
        return pattern;
    }();
    return path;
}

// Writes the input to a file of that folder (made with its folders) and returns its path.
inline std::string writeInput(const std::string& relative, const uint8_t* data, size_t size) {
    const std::filesystem::path p = std::filesystem::path(folder()) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p.string();
}

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace castra::fuzz
