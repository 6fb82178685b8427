/*
 * Checks the small stage file that lies beside the saved game and lets a campaign resume at a
 * later point than the save alone would give. On writing, the director's step becomes a stage,
 * which is stored with the turn and a fingerprint of the save's bytes; on reading, the record
 * moves step and turn only if both turn and fingerprint fit. The save must therefore be on disk
 * before the stage is written. The tests use real files in a temporary folder, with a wrapper that
 * makes one file operation fail and a collector for log lines. Step and turn are class-wide state,
 * so the fixture resets them around each test.
 */
#include "persistence/stage_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>

#include "state/classwide.h"

namespace castra {
namespace {

namespace fs = std::filesystem;
using T = TopManagerState;

// Owns one uniquely named directory, made in the constructor and deleted with its contents in the
// destructor. A copy would delete the same directory, so keep it as a local object and pass only
// its path.
class Folder {
public:
    Folder() {
        // mkdtemp replaces the six X characters in place, which is why the pattern is a modifiable
        // string and becomes the path afterwards.
        std::string pattern = (fs::path(::testing::TempDir()) / "castra-stage-XXXXXX").string();
        // A constructor cannot use the ASSERT macros, as they return a value; GoogleTest reports
        // the exception as a failure of the test.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~Folder() {
        // With the error_code overload a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    void write(std::string_view name, std::string_view text) const {
        std::ofstream(file(name), std::ios::binary) << text;
    }
    // A missing file reads as an empty text, so use has() where the difference matters.
    std::string read(std::string_view name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool has(std::string_view name) const { return fs::exists(file(name)); }

private:
    std::string path_;
};

// Here the text matters for its bytes, from which the fingerprint is taken; the tests set the turn
// in MapState by hand instead of reading it from the STATS line.
constexpr std::string_view kSave = "###STATS###\n4000,20,3\n###EOF1###\n###EOF2###\n";

struct Lines {
    std::vector<std::string> lines;
    // The returned function holds a pointer to this object, so the object must outlive each use of
    // the log.
    SaveLog log() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
};

// The file operations of the stage, one of which fails.
class Failing : public SaveFileSystem {
public:
    std::string failing; // "read", "create", "write", "sync", "close", "rename"
    int readFile(const std::string& p, std::string& c) override {
        return failing == "read" ? EIO : real().readFile(p, c);
    }
    // The failure is reported without making a file, and the handle is left as it was.
    int createFile(const std::string& p, int& h) override {
        return failing == "create" ? EACCES : real().createFile(p, h);
    }
    // A failing write first puts half of the data into the real file, as a disk that fills up
    // would, so the writer has a partial temporary file to clear away.
    int writeAll(int h, std::string_view d) override {
        if (failing != "write") return real().writeAll(h, d);
        real().writeAll(h, d.substr(0, d.size() / 2));
        return ENOSPC;
    }
    int syncFile(int h) override { return failing == "sync" ? EIO : real().syncFile(h); }
    // The real handle is closed even when an error is reported, so the test leaks no descriptor.
    int closeFile(int h) override {
        const int e = real().closeFile(h);
        return failing == "close" ? EIO : e;
    }
    // Nothing is moved on failure: the complete temporary file and the older stage file both still
    // exist when the writer gets the error.
    int renameFile(const std::string& a, const std::string& b) override {
        return failing == "rename" ? EXDEV : real().renameFile(a, b);
    }
    int syncFolder(const std::string& f) override { return real().syncFolder(f); }
    // Removal cannot be made to fail, because the writer's clean-up after the other failures
    // depends on it.
    int removeFile(const std::string& p) override { return real().removeFile(p); }

private:
    static SaveFileSystem& real() { return posixSaveFileSystem(); }
};

// The reset after a test matters as well as the one before: step and turn are static and would
// reach later suites in the same process.
class StageFileTest : public ::testing::Test {
protected:
    void SetUp() override { resetClassWideState(); }
    void TearDown() override { resetClassWideState(); }
};

TEST_F(StageFileTest, EachStepBelongsToItsStage) {
    struct Case {
        int32_t step;
        bool loading;
        CampaignStage stage;
    };
    // Close pairs pin the edges: 20 is still AsSaved but 25 is Rebuilding, 160 is AttackAdvice but
    // 165 is NextTurn, and 170 is the last tested step of NextTurn before 171 falls back to
    // AsSaved. Step 99 appears twice because the loading flag alone decides its stage.
    const Case cases[] = {
        {-999, false, CampaignStage::AsSaved},     {-20, false, CampaignStage::AsSaved},
        {-9, false, CampaignStage::AsSaved},       {0, false, CampaignStage::AsSaved},
        {5, false, CampaignStage::AsSaved},        {10, false, CampaignStage::AsSaved},
        // The retreat: the results are not paid yet.
        {20, false, CampaignStage::AsSaved},       {25, false, CampaignStage::Rebuilding},
        {30, false, CampaignStage::Rebuilding},    {99, false, CampaignStage::Rebuilding},
        // The advice was taken and the army is on its way (the map scene).
        {99, true, CampaignStage::AttackAdvice},   {100, false, CampaignStage::AttackAdvice},
        {140, false, CampaignStage::AttackAdvice}, {160, false, CampaignStage::AttackAdvice},
        {165, false, CampaignStage::NextTurn},     {170, true, CampaignStage::NextTurn},
        {171, false, CampaignStage::AsSaved},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stageOfStep(c.step, c.loading), c.stage) << "step " << c.step << (c.loading ? " loading" : "");
}

TEST_F(StageFileTest, TheReaderTakesOnlyTheWholeLayout) {
    const StageRecord good{CampaignStage::Rebuilding, 3, 0x9f2c41d07b3e55a8ull};
    const std::string text = buildStageText(good);
    // The exact text fixes the format: each marker is followed by its value on a line of its own,
    // the stage as a number and the fingerprint as 16 lower-case hex digits.
    EXPECT_EQ(text, "###STAGE###\n1\n###TURN###\n3\n###SAVE###\n9f2c41d07b3e55a8\n###EOF###\n");
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    auto crlf = [](std::string s) {
        std::string o;
        for (char c : s) o += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return o;
    };
    // Replaces the first match only. The searched text must occur, otherwise find returns npos and
    // replace throws.
    auto swap = [&](const char* from, const char* to) {
        std::string s = text;
        s.replace(s.find(from), std::string(from).size(), to);
        return s;
    };
    // The near misses mark the limits: stages end at 3 and turns run from 1 to 12, so 4, 0 and 13
    // are refused. A missing final line end is accepted, but an additional blank line is not.
    const Case cases[] = {
        {"as written", text, true},
        {"CR LF line ends", crlf(text), true},
        {"no end of the last line", text.substr(0, text.size() - 1), true},
        {"empty", "", false},
        {"cut after the turn", text.substr(0, text.find("###SAVE###")), false},
        {"an extra line", text + "more\n", false},
        {"a blank line at the end", text + "\n", false},
        {"a stage of 4", swap("###STAGE###\n1", "###STAGE###\n4"), false},
        {"a negative stage", swap("###STAGE###\n1", "###STAGE###\n-1"), false},
        {"a stage with a space", swap("###STAGE###\n1", "###STAGE###\n 1"), false},
        {"turn 0", swap("###TURN###\n3", "###TURN###\n0"), false},
        {"turn 13", swap("###TURN###\n3", "###TURN###\n13"), false},
        {"turn 0012", swap("###TURN###\n3", "###TURN###\n0012"), false},
        {"a short fingerprint", swap("9f2c41d07b3e55a8", "9f2c41d07b3e55a"), false},
        {"a capital in the fingerprint", swap("9f2c41d07b3e55a8", "9F774e2cdae45c36"), false},
        {"markers swapped", swap("###TURN###", "###SAVE###"), false},
        {"a lower-case marker", swap("###EOF###", "###eof###"), false},
        {"a NUL in a line", std::string(text).insert(text.find("3\n###SAVE"), 1, '\0'), false},
        {"a stray CR", swap("###TURN###\n3", "###TURN###\n3\r3"), false},
        {"far too long", text + std::string(400, 'x'), false},
    };
    for (const Case& c : cases) {
        // The record starts with all three fields different from the good one, so a successful
        // read has to set each of them and a refused one has to leave each alone.
        StageRecord r{CampaignStage::NextTurn, 7, 1};
        const StageRecord before = r;
        std::string why;
        const bool ok = readStageText(c.text, r, why);
        EXPECT_EQ(ok, c.ok) << c.what << ": " << why;
        if (c.ok)
            EXPECT_EQ(r, good) << c.what;
        else {
            EXPECT_EQ(r, before) << c.what << ": a refused text changed the record";
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

TEST_F(StageFileTest, TheStageIsWrittenForTheSaveBesideIt) {
    Folder dir;
    dir.write(kSaveFileName, kSave);
    // Step 30 belongs to Rebuilding, and the turn in the record comes from sceneIndex, hence the 3
    // expected below.
    T::step = 30;
    MapState::sceneIndex = 3;
    Lines log;
    ASSERT_TRUE(writeStageFile(dir.path(), log.log()));
    EXPECT_TRUE(log.lines.empty());
    // The text is first written under the temporary name and then renamed, so after success only
    // the final name may exist.
    EXPECT_FALSE(dir.has(kStageTempName));
    StageRecord r;
    std::string why;
    ASSERT_TRUE(readStageText(dir.read(kStageFileName), r, why)) << why;
    EXPECT_EQ(r, (StageRecord{CampaignStage::Rebuilding, 3, saveFingerprint(kSave)}));
}

TEST_F(StageFileTest, AFailedWriteLeavesNoStaleStage) {
    for (const char* step : {"read", "create", "write", "sync", "close", "rename"}) {
        SCOPED_TRACE(step);
        Folder dir;
        dir.write(kSaveFileName, kSave);
        // An older stage file is already there. When the new one cannot be written, the old one
        // has to go too, since it describes a different save.
        dir.write(kStageFileName, "###STAGE###\n1\n###TURN###\n1\n###SAVE###\n0000000000000000\n###EOF###\n");
        Failing faulty;
        faulty.failing = step;
        Lines log;
        // A failed read counts as well: without the save's bytes there is no fingerprint to store.
        EXPECT_FALSE(writeStageFile(dir.path(), log.log(), faulty));
        EXPECT_FALSE(dir.has(kStageFileName)) << "a stage written for an earlier save is left";
        EXPECT_FALSE(dir.has(kStageTempName));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].rfind("Campaign stage not saved: ", 0), 0u) << log.lines[0];
    }
}

// A fitting record sets the step: Rebuilding gives 30 and AttackAdvice 99, while NextTurn keeps
// -20 and advances the turn, from 3 to 4 or from 12 round to 1. A missing, damaged or unfitting
// record changes neither step nor turn.
TEST_F(StageFileTest, AStageResumesTheCampaignOnlyWhenItFitsTheSave) {
    struct Case {
        const char* what;
        // The stage file's text ("" for none), written beside kSave, read with the saved turn.
        std::string stage;
        int32_t savedTurn;
        int32_t step;  // after
        int32_t turn;  // after
        CampaignStage applied;
        // Tells apart cases with equal results: a valid stage 0 and a refused file both return
        // AsSaved at step -20, and only the log line differs.
        const char* logStart;
    };
    const uint64_t fp = saveFingerprint(kSave);
    auto stage = [&](CampaignStage s, int32_t turn, uint64_t f) { return buildStageText({s, turn, f}); };
    const Case cases[] = {
        {"after the raid's results", stage(CampaignStage::Rebuilding, 3, fp), 3, 30, 3, CampaignStage::Rebuilding,
         "Campaign stage 1 resumed"},
        {"on the way to the village", stage(CampaignStage::AttackAdvice, 3, fp), 3, 99, 3,
         CampaignStage::AttackAdvice, "Campaign stage 2 resumed"},
        {"after the village's results", stage(CampaignStage::NextTurn, 3, fp), 3, -20, 4, CampaignStage::NextTurn,
         "Campaign stage 3 resumed"},
        {"after the village's results of turn 12", stage(CampaignStage::NextTurn, 12, fp), 12, -20, 1,
         CampaignStage::NextTurn, "Campaign stage 3 resumed"},
        {"as saved", stage(CampaignStage::AsSaved, 3, fp), 3, -20, 3, CampaignStage::AsSaved,
         "Campaign stage 0 resumed"},
        {"no stage file", "", 3, -20, 3, CampaignStage::AsSaved, "No campaign stage read from "},
        {"a damaged stage", "###STAGE###\n1\n", 3, -20, 3, CampaignStage::AsSaved, "The campaign stage "},
        {"another turn", stage(CampaignStage::Rebuilding, 2, fp), 3, -20, 3, CampaignStage::AsSaved,
         "The campaign stage "},
        {"another save of the same turn", stage(CampaignStage::Rebuilding, 3, fp ^ 1), 3, -20, 3,
         CampaignStage::AsSaved, "The campaign stage "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetClassWideState();
        Folder dir;
        dir.write(kSaveFileName, kSave);
        if (!c.stage.empty()) dir.write(kStageFileName, c.stage);
        // Turn and step are set after the reset, which would otherwise wipe them.
        MapState::sceneIndex = c.savedTurn;
        T::step = -20; // as the save's reading left it
        Lines log;
        EXPECT_EQ(applyStageFile(dir.path(), log.log()), c.applied);
        EXPECT_EQ(T::step, c.step);
        EXPECT_EQ(MapState::sceneIndex, c.turn);
        ASSERT_EQ(log.lines.size(), 1u) << "one log line";
        EXPECT_EQ(log.lines[0].rfind(c.logStart, 0), 0u) << log.lines[0];
    }
}

} // namespace
} // namespace castra
