#pragma once
// The debug log: plain lines to stderr, also kept in memory for tests and the state dump.

#include <cstdio>
#include <string>
#include <vector>

namespace castra {

class Log {
public:
    void line(const std::string& text);
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    void setEcho(bool echo) { echo_ = echo; }
    // Every line from now on (and every line so far) also goes to this file, which is made
    // anew. False when it cannot be written.
    bool setFile(const std::string& path);
    ~Log();
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    bool echo_ = true;
    std::FILE* file_ = nullptr;
};

} // namespace castra
