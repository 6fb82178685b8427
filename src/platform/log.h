#pragma once
// The debug log: plain lines to stderr, also kept in memory for tests and the state dump.

#include <cstdio>
#include <string>
#include <vector>

namespace castra {

class Log {
public:
    // A line written again and again in a row (a fault met every frame) reaches stderr and the
    // file once; when another line comes, or the log ends, one line says how many times more.
    // The memory keeps every line.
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
    void write(const std::string& text);
    void flushRepeats();

    std::vector<std::string> lines_;
    std::string last_;    // the last line written out
    long repeats_ = 0;    // how many times it came again since
    bool echo_ = true;
    std::FILE* file_ = nullptr;
};

} // namespace castra
