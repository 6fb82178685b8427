/*
 * Reduces the campaign director's step to one of four resume points, keeps that in a seven-line
 * text beside the save, and turns it back into a step at the next start. Writing goes from
 * stageOfStep through buildStageText to the crash-safe write; reading goes through readStageText
 * and then compares turn and fingerprint with the save. The campaign state is global, in
 * TopManagerState and MapState. Hence writeStageFile has to run once the save is on disk, and
 * applyStageFile once the save has set MapState::sceneIndex.
 */
#include "persistence/stage_file.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "state/classwide.h"

namespace castra {

namespace {

// The order is the layout: marker i stands at lines[2 * i] with its value right after it, so
// ###SAVE### is lines[4] and its digits are lines[5].
constexpr std::array<std::string_view, 4> kMarkers = {"###STAGE###", "###TURN###", "###SAVE###", "###EOF###"};

std::string folderFile(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

std::string errnoText(int err) { return std::string(std::strerror(err)); }

std::string hex16(uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string s(16, '0');
    // Filled from the last digit backwards, four bits at a time, so leading zeros stay: 0x2a gives
    // fourteen zeros and then "2a". hexNumber takes only this full width, in lower case.
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 0xf];
    return s;
}

// A whole number of decimal digits only (no sign, no spaces), within [lo, hi].
bool smallNumber(std::string_view s, int32_t lo, int32_t hi, int32_t& out) {
    // Three digits at most keep v within 999, so the sum below cannot overflow. Leading zeros
    // pass: "012" reads as 12.
    if (s.empty() || s.size() > 3) return false;
    int32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool hexNumber(std::string_view s, uint64_t& out) {
    if (s.size() != 16) return false;
    uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    out = v;
    return true;
}

// The text's lines, LF or CR LF; false when a line holds a stray CR or a NUL.
bool splitLines(std::string_view text, std::vector<std::string_view>& lines) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos || line.find('\0') != std::string_view::npos) return false;
        lines.push_back(line);
        // A final newline closes the last line and opens no empty one, so the text of
        // buildStageText gives 7 lines, not 8. A blank line after it would count, and
        // readStageText would refuse the text.
        at = last ? text.size() : end + 1;
    }
    return true;
}

} // namespace

CampaignStage stageOfStep(int32_t step, bool loading) {
    // The advice to attack was taken: the army is on its way to the map.
    if (step == 99 && loading) return CampaignStage::AttackAdvice;
    // Step 99 belongs here only while the army is not loading, so the test above has to come
    // first. At the other borders, 164 is still AttackAdvice and 165 is NextTurn.
    if (step >= 25 && step <= 99) return CampaignStage::Rebuilding;
    if (step >= 100 && step < 165) return CampaignStage::AttackAdvice;
    // The village's results are paid; the turn is not counted on until the army is home.
    if (step >= 165 && step <= 170) return CampaignStage::NextTurn;
    // Steps below 25 or above 170 have no resume point of their own.
    return CampaignStage::AsSaved;
}

uint64_t saveFingerprint(std::string_view saveText) {
    uint64_t h = 0xcbf29ce484222325ull;
    // The bytes are taken as unsigned: a signed char above 127 would be sign-extended, flip the
    // high bits of h and give another fingerprint for the same text.
    for (unsigned char c : saveText) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string buildStageText(const StageRecord& r) {
    std::string s;
    s += std::string(kMarkers[0]) + "\n" + std::to_string(static_cast<int32_t>(r.stage)) + "\n";
    s += std::string(kMarkers[1]) + "\n" + std::to_string(r.turn) + "\n";
    s += std::string(kMarkers[2]) + "\n" + hex16(r.saveFingerprint) + "\n";
    s += std::string(kMarkers[3]) + "\n";
    return s;
}

bool readStageText(std::string_view text, StageRecord& out, std::string& why) {
    if (text.size() > kStageFileMaxBytes) {
        why = "longer than " + std::to_string(kStageFileMaxBytes) + " bytes";
        return false;
    }
    std::vector<std::string_view> lines;
    if (!splitLines(text, lines)) {
        why = "a line holds a stray carriage return or a NUL";
        return false;
    }
    if (lines.size() != 7) {
        why = std::to_string(lines.size()) + " lines, not 7";
        return false;
    }
    for (size_t i = 0; i < kMarkers.size(); ++i)
        if (lines[2 * i] != kMarkers[i]) {
            why = "line " + std::to_string(2 * i + 1) + " is not " + std::string(kMarkers[i]);
            return false;
        }
    // Filled aside and copied at the end, because the turn is already stored when a bad
    // fingerprint is found; the caller's record must not be left half changed.
    StageRecord r;
    int32_t stage = 0;
    // This range is what makes the cast below land on a named CampaignStage.
    if (!smallNumber(lines[1], 0, 3, stage)) {
        why = "the stage is not 0 to 3";
        return false;
    }
    r.stage = static_cast<CampaignStage>(stage);
    if (!smallNumber(lines[3], 1, 12, r.turn)) {
        why = "the turn is not 1 to 12";
        return false;
    }
    if (!hexNumber(lines[5], r.saveFingerprint)) {
        why = "the save's fingerprint is not 16 hex digits";
        return false;
    }
    out = r;
    return true;
}

bool writeStageFile(const std::string& dataFolder, const SaveLog& log, SaveFileSystem& fs) {
    const auto say = [&log](const std::string& s) {
        if (log) log(s);
    };
    // An empty folder would turn the path into "/LegatusStage.txt", at the root of the file
    // system.
    if (dataFolder.empty()) return false;
    const std::string path = folderFile(dataFolder, kStageFileName);
    const std::string temp = folderFile(dataFolder, kStageTempName);
    // No stage may outlive the save it was written for.
    const auto dropStale = [&] {
        fs.removeFile(temp);
        const int err = fs.removeFile(path);
        // ENOENT is no failure here: the stage file is already gone, which is the state wanted.
        if (err != 0 && err != ENOENT) say("Campaign stage not removed: " + path + ": " + errnoText(err));
    };
    const auto failed = [&](const char* step, const std::string& target, int err) {
        say(std::string("Campaign stage not saved: ") + step + " " + target + " failed: " + errnoText(err));
        dropStale();
        return false;
    };

    std::string saved;
    // The fingerprint comes from the bytes read back, not from the text in memory, so it is taken
    // over the same thing applyStageFile will read.
    if (const int err = fs.readFile(saveFilePath(dataFolder), saved)) return failed("reading back", saveFilePath(dataFolder), err);
    StageRecord r;
    r.stage = stageOfStep(TopManagerState::step, TopManagerState::loading);
    r.turn = MapState::sceneIndex;
    r.saveFingerprint = saveFingerprint(saved);
    const std::string text = buildStageText(r);

    const CrashSafeWrite w = writeCrashSafe(fs, dataFolder, path, temp, text);
    if (w.err == 0) return true;
    if (w.inPlace) {
        // The new stage is in place, only not yet known to be on disk: it still fits the save.
        say("Campaign stage saved, but syncing the folder " + dataFolder + " failed: " + errnoText(w.err));
        return false;
    }
    return failed(w.step, w.target, w.err);
}

CampaignStage applyStageFile(const std::string& dataFolder, const SaveLog& log, SaveFileSystem& fs) {
    const auto say = [&log](const std::string& s) {
        if (log) log(s);
    };
    const std::string path = folderFile(dataFolder, kStageFileName);
    std::string text;
    if (const int err = fs.readFile(path, text)) {
        say("No campaign stage read from " + path + " (" + errnoText(err) + "): the campaign resumes as the save says");
        return CampaignStage::AsSaved;
    }
    StageRecord r;
    std::string why;
    if (!readStageText(text, r, why)) {
        say("The campaign stage " + path + " is damaged (" + why + "): the campaign resumes as the save says");
        return CampaignStage::AsSaved;
    }
    std::string saved;
    const int err = fs.readFile(saveFilePath(dataFolder), saved);
    // The turn alone cannot tell two saves of the same turn apart; the fingerprint does, even when
    // a single byte differs. A save that cannot be read counts as unfitting too.
    if (err != 0 || r.turn != MapState::sceneIndex || r.saveFingerprint != saveFingerprint(saved)) {
        say("The campaign stage " + path + " was written for another save (turn " + std::to_string(r.turn) +
            ", the save's is " + std::to_string(MapState::sceneIndex) + "): the campaign resumes as the save says");
        return CampaignStage::AsSaved;
    }
    switch (r.stage) {
    case CampaignStage::AsSaved:
        break;
    case CampaignStage::Rebuilding:
        // The exact step is not kept: a campaign left at step 80 comes back at 30.
        TopManagerState::step = 30;
        break;
    case CampaignStage::AttackAdvice:
        TopManagerState::step = 99;
        break;
    case CampaignStage::NextTurn:
        // Turns run from 1 to 12 and wrap: a saved 3 becomes 4, a saved 12 becomes 1. The change
        // has to follow the comparison above, which needs the saved turn.
        MapState::sceneIndex = MapState::sceneIndex >= 12 ? 1 : MapState::sceneIndex + 1;
        TopManagerState::step = -20;
        break;
    }
    say("Campaign stage " + std::to_string(static_cast<int32_t>(r.stage)) + " resumed from " + path);
    return r.stage;
}

} // namespace castra
