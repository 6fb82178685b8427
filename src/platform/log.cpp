#include "platform/log.h"

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace castra {

void Log::line(const std::string& text) {
    // The dump keeps every line; a runaway loop must not eat the memory, so very old lines
    // beyond a generous bound are dropped from memory (stderr has the first of a run of them).
    constexpr size_t kMaxLines = 200000;
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 10);
    lines_.push_back(text);
    if (!last_.empty() && text == last_) {
        ++repeats_;
        return;
    }
    flushRepeats();
    last_ = text;
    write(text);
}

void Log::flushRepeats() {
    if (repeats_ == 0) return;
    const long n = repeats_;
    repeats_ = 0;
    write("(the line above came " + std::to_string(n) + (n == 1 ? " more time)" : " more times)"));
}

void Log::write(const std::string& text) {
    if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
    if (file_) {
        std::fprintf(file_, "%s\n", text.c_str());
        std::fflush(file_);
    }
}

bool Log::setFile(const std::string& path) {
    if (file_) std::fclose(file_);
    // Never through a link left at that name: the log would be written wherever it points.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        ::close(fd);
        return false;
    }
    for (const std::string& l : lines_) std::fprintf(file_, "%s\n", l.c_str());
    std::fflush(file_);
    return true;
}

Log::~Log() {
    flushRepeats();
    if (file_) std::fclose(file_);
}

bool Log::contains(const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

} // namespace castra
