/*
 * Turns the class-wide game state into lines of marker and value and back again, and moves that
 * text to and from disk. A save runs from writeSaveFile through buildSaveText to writeCrashSafe,
 * which fills a temporary file and renames it over the old one. A load runs from loadSaveFile
 * through the file read to readSaveText, where a Reader checks each value before it touches the
 * state. Disk access goes through a SaveFileSystem whose calls hand back errno values, and these
 * travel up unchanged so that saveFailedText can word them for the player. Loading fills the
 * building snapshot, not the registry that a save made in the camp reads.
 */
#include "persistence/save_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "state/classwide.h"
#include "platform/number_text.h"

namespace castra {
namespace {

// The writer and the reader share these spellings and compare them exactly, case included.
// Changing one turns that pair in existing saves into an unknown marker, which is passed over.
constexpr std::string_view kBuildingsMarker = "###Buildings###";
constexpr std::string_view kLegionMarker = "###LEGION###";
constexpr std::string_view kCentMarker = "###CENT###";
constexpr std::string_view kCavalMarker = "###CAVAL###";
constexpr std::string_view kTurtleMarker = "###TURTLE###";
constexpr std::string_view kStatsMarker = "###STATS###";
constexpr std::string_view kEnd1Marker = "###EOF1###";
constexpr std::string_view kEnd2Marker = "###EOF2###";

// The log messages below spell out these limits as text ("0 to 4", "1 to 12", "16777216",
// "100th"), so a changed limit needs its message changed too.
constexpr int32_t kLastBuildingKind = 4;
constexpr int32_t kLastTurn = 12;
// Every whole number up to 2^24 is exact in a 32-bit float; past it some are not.
constexpr int32_t kMaxExactGold = 1 << 24;
// The most soldiers of one kind a camp can house: 100 buildings of 10 places each.
constexpr int32_t kMaxArmyCount = 1000;
// A broken file gets this many lines in the log, then one line saying there are more.
constexpr int32_t kMaxLoggedLines = 20;

// Blank lines are kept, because readSaveText pairs lines by position and a dropped one would shift
// every later pair. A final line end adds no extra line: "a\nb\n" gives two lines, not three.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Removing one trailing CR lets a file with CR LF line ends match the markers.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Returns at least one part, even for an empty line, which is why readStats may use parts[0]
// unchecked. Empty parts are kept: "5," gives "5" and "".
std::vector<std::string_view> splitCommas(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// Applies one value at a time to the class-wide state, counting and logging what it refuses. It
// holds references to the log and the report, so both must outlive it.
class Reader {
public:
    Reader(const SaveLog& log, SaveReadReport& report) : log_(log), report_(report) {}

    // Takes a zero-based line index and reports it counted from 1. The count goes up even when
    // there is no log or the log limit is reached.
    void problem(std::size_t lineIndex, const std::string& what) {
        ++report_.problems;
        note("Save file line " + std::to_string(lineIndex + 1) + ": " + what);
    }

    void note(const std::string& what) {
        ++logged_;
        if (!log_)
            return;
        if (logged_ <= kMaxLoggedLines)
            log_(what);
        else if (logged_ == kMaxLoggedLines + 1)
            log_("Save file: more problems, not logged");
    }

    // An army count or the jewels: the value is taken only if it parses and lies from 0 to
    // `most`.
    void readCount(std::size_t at, std::string_view marker, std::string_view text,
                   int32_t& into, int32_t most) {
        const auto v = parseIntText(text);
        if (v && *v >= 0 && *v <= most)
            into = *v;
        else
            problem(at, std::string(marker) + " value \"" + quoteForLog(text) +
                            "\" is not a whole number from 0 to " + std::to_string(most) + "; kept " +
                            std::to_string(into));
    }

    void readBuilding(std::size_t at, std::string_view value) {
        using T = TopManagerState;
        // Checked before parsing, so once the snapshot is full even a malformed building counts as
        // ignored. It also keeps the index below inside the arrays.
        if (T::nBuildingsRemaining >= kBuildingSlots) {
            ++ignoredBuildings_;
            return;
        }
        const auto parts = splitCommas(value);
        if (parts.size() < 3) {
            problem(at, "building line \"" + quoteForLog(value) +
                            "\" has fewer than three parts; building passed over");
            return;
        }
        const auto x = parseFloatText(parts[0]);
        const auto y = parseFloatText(parts[1]);
        const auto kind = parseIntText(parts[2]);
        if (!x || !y || !kind) {
            problem(at, "building line \"" + quoteForLog(value) +
                            "\" does not hold x,y,kind numbers; building passed over");
            return;
        }
        if (*kind < 0 || *kind > kLastBuildingKind) {
            problem(at, "building kind " + std::to_string(*kind) +
                            " is not 0 to 4; building passed over");
            return;
        }
        // The slot is claimed only after all three values have passed, so a refused building
        // leaves no gap. Parts after the third are ignored.
        const int32_t n = T::nBuildingsRemaining++;
        T::buildingx[n] = *x;
        T::buildingy[n] = *y;
        T::buildingtype[n] = *kind;
        ++report_.buildings;
    }

    // Each part is judged on its own: "35000,x,2" sets the gold and the turn and keeps the jewels.
    // A line with only the gold leaves the other two as they were.
    void readStats(std::size_t at, std::string_view value) {
        const auto parts = splitCommas(value);
        // Gold: whole digits the purse holds exactly; anything else would give a fractional or
        // inexact purse.
        const auto gold = parseIntText(parts[0]);
        // The bounds make the conversion to float exact; 16777217, for example, has no 32-bit
        // float of its own and would be rounded.
        if (gold && *gold >= -kMaxExactGold && *gold <= kMaxExactGold)
            StatsState::gold = static_cast<float>(*gold);
        else
            problem(at, "gold \"" + quoteForLog(parts[0]) + "\" is not a whole number from -16777216 to 16777216; kept " +
                            formatWholeText(StatsState::gold));
        if (parts.size() >= 2)
            readCount(at, "jewels", parts[1], StatsState::crystals, kMaxExactGold);
        if (parts.size() >= 3) {
            const auto turn = parseIntText(parts[2]);
            if (turn && *turn >= 1 && *turn <= kLastTurn)
                MapState::sceneIndex = *turn;
            else
                problem(at, "campaign turn \"" + quoteForLog(parts[2]) +
                                "\" is not 1 to 12; kept " + std::to_string(MapState::sceneIndex));
        }
    }

    // Must run after the last pair, since buildings past the limit are only tallied until then. It
    // writes to the log directly, so its one line appears even when the 20-line limit is used up.
    void finish() {
        if (ignoredBuildings_ > 0) {
            report_.problems += ignoredBuildings_;
            if (log_)
                log_("Save file: " + std::to_string(ignoredBuildings_) +
                     " building pairs past the 100th passed over");
        }
    }

private:
    // Kept as a reference, so the caller's function object is used without a copy; it may be
    // empty, hence the checks before each call.
    const SaveLog& log_;
    SaveReadReport& report_;
    int32_t ignoredBuildings_ = 0;
    int32_t logged_ = 0;
};

// The text is copied into a string at once, because a later strerror call may overwrite the buffer
// it returns.
std::string errorText(int err) {
    return std::strerror(err);
}

} // namespace

std::string saveFilePath(const std::string& dataFolder) {
    return dataFolder + "/" + std::string(kSaveFileName);
}

std::vector<SavedBuilding> buildingsToSave() {
    std::vector<SavedBuilding> out;
    // The step decides which list is current. Reading a save fills only the snapshot, so a save
    // made below step 100 does not hold the loaded buildings until the registry has them.
    if (TopManagerState::step < 100) {
        using B = BuildingCreatorState;
        // The clamp keeps the loop inside the fixed arrays whatever the counter holds. Entries
        // with state 0 or less still occupy an index, so they are skipped rather than ending the
        // loop.
        const int32_t n = std::clamp(B::nBuildings, int32_t{0}, kBuildingSlots);
        for (int32_t i = 0; i < n; ++i)
            if (B::buildingstate[i] > 0)
                out.push_back({B::buildingx[i], B::buildingy[i], B::buildingtype[i]});
    } else {
        // In the village battle: the camp as it stood when the army left it.
        using T = TopManagerState;
        const int32_t n = std::clamp(T::nBuildingsRemaining, int32_t{0}, kBuildingSlots);
        for (int32_t i = 0; i < n; ++i)
            out.push_back({T::buildingx[i], T::buildingy[i], T::buildingtype[i]});
    }
    return out;
}

std::string buildSaveText(float pendingRefund) {
    std::string text;
    const auto line = [&text](std::string_view s) {
        text += s;
        text += '\n';
    };
    for (const SavedBuilding& b : buildingsToSave()) {
        line(kBuildingsMarker);
        line(formatFloatText(b.x) + "," + formatFloatText(b.y) + "," + std::to_string(b.kind));
    }
    line(kLegionMarker);
    line(std::to_string(ManagerState::tLegion));
    line(kCentMarker);
    line(std::to_string(ManagerState::tCent));
    line(kCavalMarker);
    line(std::to_string(ManagerState::tCaval));
    line(kTurtleMarker);
    line(std::to_string(ManagerState::tTurtle));
    line(kStatsMarker);
    // Never more than the reader takes back: a purse out of bounds is written at its bound.
    const float purse = std::clamp(StatsState::gold + pendingRefund, -static_cast<float>(kMaxExactGold),
                                   static_cast<float>(kMaxExactGold));
    // The refund is already in the purse figure: gold 35000 with 500 pending, 20 jewels and turn 2
    // gives "35500,20,2". The part order must match readStats.
    line(formatWholeText(purse) + "," + std::to_string(StatsState::crystals) + "," +
         std::to_string(MapState::sceneIndex));
    // The second end marker serves as the value line of the first, so the end is read as a
    // complete pair and the line count stays even.
    line(kEnd1Marker);
    line(kEnd2Marker);
    return text;
}

SaveReadReport readSaveText(std::string_view text, const SaveLog& log) {
    SaveReadReport report;
    Reader reader(log, report);
    // Entries are appended from the snapshot's current count, so without this the loaded buildings
    // would follow those already there.
    clearBuildingSnapshot();

    const auto lines = splitLines(text);
    // Markers are expected at even indexes and values at odd ones. A save without buildings has 12
    // lines, read as 6 pairs, the end pair included.
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const std::string_view marker = lines[i];
        if (i + 1 >= lines.size()) {
            // A text cut off right after the first end marker still counts as ended, since
            // everything before it was complete.
            if (marker == kEnd1Marker)
                report.endMarker = true;
            else
                reader.problem(i, "marker \"" + quoteForLog(marker) +
                                      "\" has no value line; reading ends");
            break;
        }
        const std::string_view value = lines[i + 1];
        ++report.pairs;
        if (marker == kBuildingsMarker)
            reader.readBuilding(i + 1, value);
        else if (marker == kLegionMarker)
            reader.readCount(i + 1, marker, value, ManagerState::tLegion, kMaxArmyCount);
        else if (marker == kCentMarker)
            reader.readCount(i + 1, marker, value, ManagerState::tCent, kMaxArmyCount);
        else if (marker == kCavalMarker)
            reader.readCount(i + 1, marker, value, ManagerState::tCaval, kMaxArmyCount);
        else if (marker == kTurtleMarker)
            reader.readCount(i + 1, marker, value, ManagerState::tTurtle, kMaxArmyCount);
        else if (marker == kStatsMarker)
            reader.readStats(i + 1, value);
        else if (marker == kEnd1Marker) {
            report.endMarker = true;
            break;
        } else
            reader.note("Save file line " + std::to_string(i + 1) + ": unknown marker \"" +
                        quoteForLog(marker) + "\" passed over");
    }
    reader.finish();
    return report;
}

namespace {

// Holds no state of its own; descriptors belong to the caller between createFile and closeFile,
// while readFile and syncFolder close what they open.
class PosixSaveFileSystem final : public SaveFileSystem {
public:
    int readFile(const std::string& path, std::string& content) override {
        // Non-blocking, so that a pipe left at that name cannot hang the game.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return errno;
        struct stat st {};
        int err = 0;
        // Checks the opened descriptor rather than the path, so the file examined is the one that
        // is read.
        if (::fstat(fd, &st) != 0)
            err = errno;
        else if (S_ISDIR(st.st_mode))
            err = EISDIR;
        else if (!S_ISREG(st.st_mode))
            err = EINVAL;
        else if (static_cast<uint64_t>(st.st_size) > kSaveFileMaxBytes)
            err = EFBIG;
        content.clear();
        char buffer[4096];
        while (err == 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                // A signal interrupted the call before any data came; err is still 0, so the loop
                // tries again.
                if (errno == EINTR)
                    continue;
                err = errno;
            } else if (n == 0) {
                break;
            } else {
                content.append(buffer, static_cast<std::size_t>(n));
                // Checked again while reading, because the file may grow after its size was taken.
                // At most one buffer beyond the limit is held.
                if (content.size() > kSaveFileMaxBytes)
                    err = EFBIG;
            }
        }
        ::close(fd);
        // Callers get either the whole content or none, never a partial read.
        if (err != 0)
            content.clear();
        return err;
    }

    int createFile(const std::string& path, int& handle) override {
        // Truncating discards what an interrupted earlier save left under the temporary name. With
        // O_NOFOLLOW the open fails if that name is a symbolic link.
        handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                        0644);
        return handle < 0 ? errno : 0;
    }

    // A write may accept only part of the data, so the rest is sent again: if 4096 of 5000 bytes
    // are taken, the next call sends 904.
    int writeAll(int handle, std::string_view data) override {
        while (!data.empty()) {
            const ssize_t n = ::write(handle, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            // No progress and no error would otherwise repeat forever, so it is reported as an I/O
            // error.
            if (n == 0)
                return EIO;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return 0;
    }

    int syncFile(int handle) override { return ::fsync(handle) != 0 ? errno : 0; }

    int closeFile(int handle) override {
        // On Linux the descriptor is gone even when close is interrupted.
        return ::close(handle) != 0 && errno != EINTR ? errno : 0;
    }

    int renameFile(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
    }

    // The rename changes the folder's entry, not the file, so the folder needs its own sync before
    // the new name is known to survive a power loss.
    int syncFolder(const std::string& folder) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        int err = ::fsync(fd) != 0 ? errno : 0;
        // A folder on a file system that cannot sync folders: nothing more can be done.
        if (err == EINVAL)
            err = 0;
        ::close(fd);
        return err;
    }

    int makeFolder(const std::string& folder) override {
        std::error_code ec;
        // A folder that already exists is no error here, so this can run before every save. The
        // error_code form reports file system failures as a value instead of throwing.
        std::filesystem::create_directories(folder, ec);
        return ec ? ec.value() : 0;
    }

    int removeFile(const std::string& path) override {
        // A missing file counts as removed. writeCrashSafe relies on this when creating the
        // temporary file failed and there may be nothing to delete.
        return ::unlink(path.c_str()) != 0 && errno != ENOENT ? errno : 0;
    }
};

} // namespace

// The object is built on first use and shared by all callers.
SaveFileSystem& posixSaveFileSystem() {
    static PosixSaveFileSystem fs;
    return fs;
}

CrashSafeWrite writeCrashSafe(SaveFileSystem& fs, const std::string& folder, const std::string& path,
                              const std::string& temp, std::string_view text) {
    CrashSafeWrite w;
    // Fills in the result and clears up. After the rename the temporary name no longer exists, so
    // nothing is removed then. The step is kept as a bare pointer, so pass string literals.
    const auto failed = [&](const char* step, const std::string& target, int err) {
        w.err = err;
        w.step = step;
        w.target = target;
        if (!w.inPlace)
            w.removeErr = fs.removeFile(temp);
        return w;
    };
    int handle = -1;
    if (const int err = fs.createFile(temp, handle))
        return failed("creating", temp, err);
    int err = fs.writeAll(handle, text);
    const char* step = "writing";
    // Syncing before the rename matters: otherwise the new name could reach the disk ahead of the
    // data, and a crash would leave an empty or partial save.
    if (err == 0) {
        err = fs.syncFile(handle);
        step = "syncing";
    }
    if (err != 0) {
        // The result of this close is dropped so that the write or sync error, the real cause, is
        // the one reported.
        fs.closeFile(handle);
        return failed(step, temp, err);
    }
    // The handle is not closed again on failure, since its number may already belong to another
    // file.
    if ((err = fs.closeFile(handle)))
        return failed("closing", temp, err);
    if ((err = fs.renameFile(temp, path)))
        return failed("renaming over", path, err);
    // Set before the folder sync, so that a failure there is reported with the new file in place.
    w.inPlace = true;
    if ((err = fs.syncFolder(folder)))
        return failed("syncing the folder", folder, err);
    return w;
}

bool writeSaveFile(const std::string& dataFolder, const SaveLog& log, SaveFileSystem& fs,
                   float pendingRefund, int* failure) {
    const auto say = [&log](const std::string& s) {
        if (log)
            log(s);
    };
    int lastErr = 0;
    // Its destructor copies lastErr to the caller on every return path, success included. lastErr
    // must be declared before it, so that it still exists when the destructor runs.
    struct Report {
        int* out;
        int& err;
        ~Report() {
            if (out)
                *out = err;
        }
    } report{failure, lastErr};
    if (dataFolder.empty()) {
        say("Game not saved: no data folder");
        lastErr = ENOENT;
        return false;
    }
    const std::string path = saveFilePath(dataFolder);
    // The temporary file shares the folder because a rename cannot cross file systems.
    const std::string temp = dataFolder + "/" + std::string(kSaveTempName);
    const std::string text = buildSaveText(pendingRefund);

    // Logs every failure but keeps only the first errno value. If writing fails with ENOSPC and
    // the removal then fails with EACCES, the caller still gets ENOSPC.
    const auto failed = [&](const char* step, const std::string& target, int err) {
        if (lastErr == 0)
            lastErr = err;
        say(std::string("Game not saved: ") + step + " " + target + " failed: " + errorText(err));
    };
    if (const int err = fs.makeFolder(dataFolder)) {
        failed("making the folder", dataFolder, err);
        return false;
    }
    const CrashSafeWrite w = writeCrashSafe(fs, dataFolder, path, temp, text);
    if (w.err != 0) {
        failed(w.step, w.target, w.err);
        if (w.removeErr != 0)
            failed("removing", temp, w.removeErr);
        return false;
    }
    say("GameSaved:" + path);
    return true;
}

// Any language other than 1 gives English. Errno values not listed, such as EIO or the ENOENT of
// an empty data folder, get the general reason.
std::string saveFailedText(int err, int language) {
    const bool fr = language == 1;
    std::string why;
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        why = fr ? "l'appareil est plein" : "the device is full";
        break;
    case EFBIG:
        why = fr ? "le fichier dépasse la taille permise" : "the file is larger than allowed";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        why = fr ? "le dossier de la partie refuse l'écriture" : "the game's folder cannot be written";
        break;
    default:
        why = fr ? "le fichier n'a pas pu être écrit" : "the file could not be written";
        break;
    }
    return (fr ? "Partie non enregistrée : " : "Game not saved: ") + why;
}

SaveLoadOutcome loadSaveFile(const std::string& dataFolder, const SaveLog& log,
                             SaveFileSystem& fs) {
    if (!SaveLoadState::oneLoad)
        return SaveLoadOutcome::NotStarted;
    // Cleared before anything can fail, so both NotFound returns leave it false and a further call
    // gives NotStarted until it is set again.
    SaveLoadState::oneLoad = false;

    if (dataFolder.empty()) {
        if (log)
            log("No saved game read: no data folder");
        return SaveLoadOutcome::NotFound;
    }
    const std::string path = saveFilePath(dataFolder);
    std::string content;
    if (const int err = fs.readFile(path, content)) {
        if (log)
            log("No saved game read from " + path + ": " + errorText(err));
        return SaveLoadOutcome::NotFound;
    }
    // The report is not consulted: a text with refused values still counts as loaded. This must
    // come before the step is chosen, since it may set the turn; without a valid turn in the text,
    // the one already in memory decides.
    readSaveText(content, log);
    SaveLoadState::oneLoad = true;
    // Turn 2 and on resume with the advice given on returning from a village.
    TopManagerState::step = MapState::sceneIndex > 1 ? -20 : -10;
    return SaveLoadOutcome::Loaded;
}

} // namespace castra
