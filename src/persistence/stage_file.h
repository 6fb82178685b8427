#pragma once
// The campaign's stage beside the saved game: "LegatusStage.txt" in the same folder. The saved
// game holds the camp, the army, the purse and the turn, not where the turn had got to; without
// the stage a player who quits after a raid was fought and paid is raided again at the next
// start. The stage is written after each save, and tells the next start where to resume:
//
//   ###STAGE###     what the campaign had reached (a CampaignStage number)
//   1
//   ###TURN###      the turn of the save it was written beside
//   3
//   ###SAVE###      a fingerprint of that save's whole text (16 hex digits)
//   9f2c41d07b3e55a8
//   ###EOF###
//
// A stage is used only when it fits the save read at the start (same turn, same text); a
// missing, damaged or stale stage file means "as the save says", with one log line.

#include <cstdint>
#include <string>
#include <string_view>

#include "persistence/save_file.h"

namespace castra {

inline constexpr std::string_view kStageFileName = "LegatusStage.txt";
inline constexpr std::string_view kStageTempName = "LegatusStage.txt.tmp";
// A stage file is some 60 bytes; anything much larger is not one.
inline constexpr std::size_t kStageFileMaxBytes = 256;

enum class CampaignStage : int32_t {
    AsSaved = 0,      // resume as the save alone says (the turn's first advice, or the return advice)
    Rebuilding = 1,   // the raid's results were shown and paid: resume at the rebuilding
    AttackAdvice = 2, // the army had left for the village, no results yet: resume at the advice to attack
    NextTurn = 3,     // the village's results were shown and paid: resume in the next turn, home
};

struct StageRecord {
    CampaignStage stage = CampaignStage::AsSaved;
    int32_t turn = 1;
    uint64_t saveFingerprint = 0;
    bool operator==(const StageRecord&) const = default;
};

// The stage of a campaign at `step`; `loading` is the director's flag (the army on its way).
CampaignStage stageOfStep(int32_t step, bool loading);

// A fingerprint of a save's whole text (64-bit FNV-1a).
uint64_t saveFingerprint(std::string_view saveText);

std::string buildStageText(const StageRecord& r);
// Reads a stage text. False, with the reason in `why`, for anything that is not exactly the
// layout above (LF or CR LF line ends): a missing or extra line, a marker out of place, a stage
// outside 0 to 3, a turn outside 1 to 12, a fingerprint that is not 16 hex digits, or a text
// longer than kStageFileMaxBytes. `out` is changed only on success.
bool readStageText(std::string_view text, StageRecord& out, std::string& why);

// After the save file of the folder was written: writes the stage the campaign is at now beside
// it, crash-safe like the save (a temporary file, synced, closed, renamed over the stage file,
// and the folder synced). When the save cannot be read back to take its fingerprint, or a step
// fails, the stage file is removed (a stage left from an earlier save must not be taken for
// this one's). Logs what failed; true when the stage was written.
bool writeStageFile(const std::string& dataFolder, const SaveLog& log,
                    SaveFileSystem& fs = posixSaveFileSystem());

// Right after the save file was read at the start of a run (Map.sceneIndex is the saved turn):
// reads the stage beside it and, when it fits, puts the campaign where it was:
//  - Rebuilding: step 30 (its timers start afresh when the camp's director starts);
//  - AttackAdvice: step 99 (the camp's director shows the advice to attack when it starts);
//  - NextTurn: the turn after the saved one, at step -20 (the return advice);
//  - AsSaved: nothing changes.
// A missing, damaged or unfitting stage file changes nothing and says so in one log line.
// Returns the stage that was applied (AsSaved when none was).
CampaignStage applyStageFile(const std::string& dataFolder, const SaveLog& log,
                             SaveFileSystem& fs = posixSaveFileSystem());

} // namespace castra
