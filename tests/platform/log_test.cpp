// The debug log: a line repeated in a row reaches the file once with a count, the memory keeps
// every line, and the file is never written through a link.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/log.h"

namespace castra {
namespace {

namespace fs = std::filesystem;

// Each test writes lines through a Log into a file in a directory of its own, then reads the file
// back byte for byte with fileText and compares it with the expected text. The fixture makes the
// directory empty before a test and removes it afterwards.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = fs::path(::testing::TempDir()) / ("log-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(LogFile, ALineRepeatedInARowIsWrittenOnceWithACount) {
    struct Case {
        const char* name;
        std::vector<std::string> in;
        const char* written;
    };
    const Case cases[] = {
        {"no repeats", {"a", "b", "a"}, "a\nb\na\n"},
        {"one repeat", {"a", "a", "b"}, "a\n(the line above came 1 more time)\nb\n"},
        {"a fault every frame", std::vector<std::string>(1000, "Scene \"sc2\" not loaded"),
         "Scene \"sc2\" not loaded\n(the line above came 999 more times)\n"},
        {"two runs", {"a", "a", "a", "b", "b"},
         "a\n(the line above came 2 more times)\nb\n(the line above came 1 more time)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "castra.log";
        {
            // The inner block destroys the log before the file is read. The thousand equal lines
            // end with their run still open, and its count must be in the file by then.
            Log log;
            log.setEcho(false);
            // Every case uses the same path, so opening it has to start the file afresh; otherwise
            // text from the case before would be left in front.
            ASSERT_TRUE(log.setFile(file.string()));
            for (const std::string& l : c.in) log.line(l);
            EXPECT_EQ(log.lines(), c.in) << "the memory keeps every line";
        }
        EXPECT_EQ(fileText(file), c.written);
    }
}

TEST_F(LogFile, TheLogFileIsNeverWrittenThroughALink) {
    const fs::path target = dir / "elsewhere.txt";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // link is made.
    std::ofstream(target) << "keep me\n";
    fs::create_symlink(target, dir / "castra.log");
    Log log;
    log.setEcho(false);
    EXPECT_FALSE(log.setFile((dir / "castra.log").string()));
    // A log whose file was refused still takes lines; they must not reach the link's target.
    log.line("a line");
    EXPECT_EQ(fileText(target), "keep me\n");
}

} // namespace
} // namespace castra
