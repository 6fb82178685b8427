// Reading records: every damaged line is refused with its line number, and nothing that reads
// can overflow a number on its way in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/record.h"

namespace castra {
namespace {

const char* kHead = R"({"castra":"record","version":1,"seed":9,"scene":"sc1","language":"fr","screen":[1024,768]})";
const char* kFrame1 =
    R"({"f":1,"dt":0.016666666666666666,"rt":0.016666666666666666,"before":[],"in":[],"input":{"touches":[[0,0,10.5,20.25,0,0]],"back":false,"wheel":0}})";

struct Bad {
    const char* what;
    std::string text;
    const char* error;
};

std::string path() { return (std::filesystem::path(::testing::TempDir()) / "record_test.rec").string(); }

bool read(const std::string& text, RecordHeader& h, std::vector<RecordedFrame>& frames, std::string& err) {
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << text;
    return loadRecord(path(), h, frames, err);
}

TEST(Record, AGoodRecordReadsBackExactly) {
    RecordHeader h;
    std::vector<RecordedFrame> frames;
    std::string err;
    ASSERT_TRUE(read(std::string(kHead) + "\n" + kFrame1 + "\n", h, frames, err)) << err;
    EXPECT_EQ(h.seed, 9u);
    EXPECT_EQ(h.scene, "sc1");
    EXPECT_EQ(h.language, SystemLanguage::French);
    EXPECT_EQ(h.screenW, 1024);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].dt, 1.0 / 60.0);
    ASSERT_EQ(frames[0].input.touches.size(), 1u);
    EXPECT_EQ(frames[0].input.touches[0].position, (Vec2{10.5f, 20.25f}));
    EXPECT_EQ(frames[0].input.touches[0].phase, TouchPhase::Began);
}

TEST(Record, DamagedLinesAreRefusedWithTheirLine) {
    std::string head = std::string(kHead) + "\n";
    auto frame = [](const std::string& from, const std::string& to) {
        std::string f = kFrame1;
        f.replace(f.find(from), from.size(), to);
        return f + "\n";
    };
    const Bad cases[] = {
        {"empty", "", ":1: empty record"},
        {"not json", "hello\n", ":1: "},
        {"not ours", R"({"castra":"save","version":1})" "\n", ":1: not a Castra record"},
        {"huge version", R"({"castra":"record","version":4.4e115,"seed":1})" "\n", ":1: a record of version 4.4e+115"},
        {"a later version", R"({"castra":"record","version":3,"seed":1})" "\n", ":1: a record of version 3; this game reads"},
        {"hash not hex", head + frame("\"f\":1", "\"hash\":\"00112233445566zz\",\"f\":1"), ":2: hash must be 16 hex digits"},
        {"hash too short", head + frame("\"f\":1", "\"hash\":\"0a\",\"f\":1"), ":2: hash must be 16 hex digits"},
        {"hash a number", head + frame("\"f\":1", "\"hash\":12,\"f\":1"), ":2: hash must be 16 hex digits"},
        {"not an object", "[1,2,3]\n", ":1: not a Castra record"},
        {"huge seed", R"({"castra":"record","version":1,"seed":4e102,"scene":"sc1","language":"en","screen":[1280,720]})" "\n",
         ":1: seed must be a whole number"},
        {"negative seed", R"({"castra":"record","version":1,"seed":-1,"scene":"sc1","language":"en","screen":[1280,720]})" "\n",
         ":1: seed must be a whole number"},
        {"tiny screen", R"({"castra":"record","version":1,"seed":1,"scene":"sc1","language":"en","screen":[2,2]})" "\n",
         ":1: screen size out of range"},
        {"frame out of order", head + frame("\"f\":1", "\"f\":3"), ":2: frames must follow"},
        {"huge frame number", head + frame("\"f\":1", "\"f\":1e300"), ":2: frames must follow"},
        {"bad phase", head + frame("[0,0,10.5", "[0,9,10.5"), ":2: phase must be 0 to 4"},
        {"bad finger", head + frame("[0,0,10.5", "[1e12,0,10.5"), ":2: finger must be 0 to 64"},
        {"short touch", head + frame("[0,0,10.5,20.25,0,0]", "[0,0]"), ":2: a touch is"},
        {"bad event", head + frame("\"before\":[]", "\"before\":[\"quit\"]"), ":2: before holds only"},
        {"negative dt", head + frame("\"dt\":0.016666666666666666", "\"dt\":-1"), ":2: dt out of range"},
        {"missing input", head + R"({"f":1,"dt":0,"rt":0,"before":[],"in":[]})" "\n", ":2: "},
    };
    for (const Bad& c : cases) {
        RecordHeader h;
        std::vector<RecordedFrame> frames;
        std::string err;
        EXPECT_FALSE(read(c.text, h, frames, err)) << c.what;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
    }
}

} // namespace
} // namespace castra
