/*
 * Answers questions about the machine (memory size, language of a locale code) and hands web
 * addresses to whichever opener is installed. OpenURL asks isWebAddress first and logs the address
 * whether it goes on or is refused.
 */
#include "platform/device.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include <unistd.h>

#include "platform/log.h"

namespace castra {

Device::Device(Log& log) : log_(log), ads_(std::make_unique<NoAdsProvider>()) {}

int Device::physicalMemoryMB() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 when a value is unknown. The product below is widened before multiplying:
    // 2097152 pages of 4096 bytes make 8192 MB.
    if (pages <= 0 || pageSize <= 0) return 2048;
    const long long mb = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    return mb > 0 && mb < INT32_MAX ? static_cast<int>(mb) : 2048;
}

SystemLanguage Device::languageFromCode(const std::string& code) {
    std::string c;
    for (char ch : code) c.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    auto starts = [&](const char* p) {
        std::string s(p);
        // The prefix must be the whole code or be followed by a non-letter: "fr_FR" matches "fr",
        // "fro" does not.
        return c.rfind(s, 0) == 0 && (c.size() == s.size() || !std::isalpha(static_cast<unsigned char>(c[s.size()])));
    };
    if (starts("fr")) return SystemLanguage::French;
    if (starts("en")) return SystemLanguage::English;
    return SystemLanguage::Other;
}

bool Device::isWebAddress(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    // No control characters or spaces: the address goes to another program.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char ch) { return ch <= 0x20 || ch == 0x7f; });
}

bool Device::OpenURL(const std::string& url) {
    if (!isWebAddress(url)) {
        log_.line("Refused to open a web address that is not http or https: " + url);
        return false;
    }
    log_.line("Open web address " + url);
    if (opener_) opener_(url);
    return true;
}

} // namespace castra
