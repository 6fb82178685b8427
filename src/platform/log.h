#pragma once
// The debug log: plain lines to stderr, also kept in memory for tests and the state dump.

#include <string>
#include <vector>

namespace castra {

class Log {
public:
    void line(const std::string& text);
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    void setEcho(bool echo) { echo_ = echo; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    bool echo_ = true;
};

} // namespace castra
