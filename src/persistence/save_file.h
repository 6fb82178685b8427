#pragma once
// The saved game "LegatusSave.txt" in the persistent data folder: a text of marker lines, each
// followed by its value line. It holds the camp's standing buildings, the army by kind, the
// gold, the jewels and the campaign turn. Everything here works on the class-wide state.
//
//   ###Buildings###      one pair per building: x,y,kind
//   1024,-362,0
//   ###LEGION### / ###CENT### / ###CAVAL### / ###TURTLE###   the army counts
//   ###STATS###          gold,jewels,turn
//   35000,20,2
//   ###EOF1###
//   ###EOF2###

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace castra {

// Where problems and the "GameSaved:" line go (the game connects it to its debug log).
using SaveLog = std::function<void(const std::string&)>;

inline constexpr std::string_view kSaveFileName = "LegatusSave.txt";
inline constexpr std::string_view kSaveTempName = "LegatusSave.txt.tmp";
inline constexpr std::string_view kSaveNotFoundMessage = "Previous saved game not found";
// A save of 100 buildings is a few kilobytes; anything far larger is not one of ours.
inline constexpr std::size_t kSaveFileMaxBytes = 1 << 20;

// The full name of the save file in a data folder: folder + "/" + "LegatusSave.txt".
std::string saveFilePath(const std::string& dataFolder);

struct SavedBuilding {
    float x = 0;
    float y = 0;
    int32_t kind = 0;
    bool operator==(const SavedBuilding&) const = default;
};

// The buildings a save made now would hold: while the camp is the stage (step below 100) the
// standing registry entries (state above 0) in index order; from 100 on the building snapshot
// the army left the camp with. At most 100.
std::vector<SavedBuilding> buildingsToSave();

// The whole text of the save file for the current state, LF line ends. `pendingRefund` is gold
// paid for a building still on the pad: a cancel would give it back, so the save counts it as
// the purse's (the live purse is not changed).
std::string buildSaveText(float pendingRefund = 0);

// What a reading found.
struct SaveReadReport {
    int32_t pairs = 0;         // complete marker/value pairs looked at
    int32_t buildings = 0;     // entries stored into the building snapshot
    int32_t problems = 0;      // values or pairs passed over: malformed, or buildings past 100
    bool endMarker = false;    // "###EOF1###" was reached
};

// Reads a save text into the class-wide state: the building snapshot is emptied first, then
// every pair is taken on its own (order free, a repeated army or stats pair overwrites, each
// building pair adds an entry, unknown markers are passed over), up to "###EOF1###" or the end
// of the text. LF or CR LF line ends. It never fails as a whole; malformed parts are passed
// over, each with a log line, and leave the field they would have set as it was:
//  - a marker on the last line with no value line: the reading ends there;
//  - a number that does not parse: that value is passed over (a building pair entirely);
//  - a building line of fewer than three parts, a kind outside 0 to 4, or a position that is
//    not a finite number: the building pair is passed over;
//  - a turn outside 1 to 12: passed over, the turn stays as it was;
//  - an army count outside 0 to 1000 (more than 100 buildings can house) or jewels outside 0
//    to 2^24: passed over, the field stays as it was;
//  - building pairs past the 100th: passed over (one log line says how many).
// The gold is read as a whole number that the purse (a 32-bit float) holds exactly, from -2^24
// to 2^24; anything else is passed over with a log line. Does not touch step, oneLoad or
// gameLoaded.
SaveReadReport readSaveText(std::string_view text, const SaveLog& log);

// The file operations of saving and loading, so that a test can make any of them fail. Each
// returns 0 on success or an errno value.
class SaveFileSystem {
public:
    virtual ~SaveFileSystem() = default;
    // The whole content of a regular file of at most kSaveFileMaxBytes.
    virtual int readFile(const std::string& path, std::string& content) = 0;
    // Creates (or truncates) a file for writing; never follows a link at that name.
    virtual int createFile(const std::string& path, int& handle) = 0;
    virtual int writeAll(int handle, std::string_view data) = 0;
    virtual int syncFile(int handle) = 0;
    virtual int closeFile(int handle) = 0;
    virtual int renameFile(const std::string& from, const std::string& to) = 0;
    virtual int syncFolder(const std::string& folder) = 0;
    virtual int removeFile(const std::string& path) = 0;
    // Makes the data folder (and the folders above it) when it is not there yet: a game that
    // never saves leaves no folder behind.
    virtual int makeFolder(const std::string& folder) {
        (void)folder;
        return 0;
    }
};

// The real one, on POSIX calls.
SaveFileSystem& posixSaveFileSystem();

// What a crash-safe write did. `err` is 0 when the new file is in place and synced, with its
// folder; otherwise the errno value of the step that failed, `step` names that step ("creating",
// "writing", "syncing", "closing", "renaming over" or "syncing the folder") and `target` the file
// or folder it failed on. A failure up to the rename leaves the old file untouched and the
// temporary file removed (`removeErr`: that removal's own errno value, 0 when it went well);
// after a failed folder sync the new file is in place (`inPlace`), not yet known to be on disk.
struct CrashSafeWrite {
    int err = 0;
    const char* step = "";
    std::string target;
    int removeErr = 0;
    bool inPlace = false;
};

// Writes `text` as the file `path` of `folder` so that a crash or a kill at any moment leaves
// either the old file or the new one, whole: the text goes to `temp` in the same folder, which
// is synced, closed and renamed over `path`, and the folder is synced. Nothing is attempted after
// a step that failed but closing and removing the temporary file. The folder must exist.
CrashSafeWrite writeCrashSafe(SaveFileSystem& fs, const std::string& folder, const std::string& path,
                              const std::string& temp, std::string_view text);

// Writes the save file for the current state so that a crash or a kill at any moment leaves
// either the old file or the new one, whole: the text goes to "LegatusSave.txt.tmp" in the same
// folder, which is synced, closed and renamed over "LegatusSave.txt", and the folder is synced.
// On success logs "GameSaved:" followed by the full file name and returns true. On a failure it
// logs which step failed and why, removes the temporary file and returns false; up to the
// rename the old save is untouched (a failure of the last folder sync leaves the new file in
// place, not yet known to be on disk).
// `failure`, when given, receives the errno value of the step that failed (0 on success).
bool writeSaveFile(const std::string& dataFolder, const SaveLog& log,
                   SaveFileSystem& fs = posixSaveFileSystem(), float pendingRefund = 0,
                   int* failure = nullptr);

// What the player is told of a save that failed for this errno value, in a language (1 French,
// 0 English): "Game not saved: " and a short reason.
std::string saveFailedText(int err, int language);

enum class SaveLoadOutcome {
    NotStarted, // oneLoad was false: a reading is under way, or an earlier one found no file
    NotFound,   // no readable file: show kSaveNotFoundMessage; oneLoad stays false
    Loaded,     // read: load the camp scene "sc1" so that the camp is rebuilt
};

// The state part of SaveLoad.LoadGame: when oneLoad allows it, reads the save file of the data
// folder into the class-wide state, sets oneLoad again and puts the campaign step at -20 when
// the saved turn is above 1, else at -10. On NotFound nothing but oneLoad has changed.
SaveLoadOutcome loadSaveFile(const std::string& dataFolder, const SaveLog& log,
                             SaveFileSystem& fs = posixSaveFileSystem());

} // namespace castra
