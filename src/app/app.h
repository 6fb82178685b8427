#pragma once
// The game binary: command line, backend choice, the run, the state dump.

#include <cstdint>
#include <string>
#include <vector>

namespace castra {

// The balance report's workers: more than this are more than any machine's cores.
inline constexpr int kMaxWorkers = 1024;

struct AppOptions {
    bool headless = false;
    uint64_t seed = 1;
    std::string dataDir;
    std::string lang;
    std::string script;
    long frames = 0; // 0: no limit
    bool autoplay = false;
    int turns = 1; // campaign turns the autoplayer plays (0: the camp only)
    std::string autoplayStyle = "good"; // --autoplay-style: good or careless
    bool monkey = false;
    std::string dumpState;
    std::string screenshot;
    std::string record; // write every frame's input here
    std::string replay; // play a record back
    // Headless: the application goes to the background at a frame for some frames (--pause-at F:N).
    struct Break {
        long at = 0, frames = 0;
    };
    std::vector<Break> pauses;
    std::string firstScene = "intro";
    std::string contentDir;
    bool printHash = false; // print the state hash when the run ends
    int windowW = 1280, windowH = 720; // --window WxH
    bool verbose = false;              // the game's log on stderr too
    // The balance report: many autoplayed campaigns by worker processes.
    long runs = -1; // -1: not asked for
    int64_t firstSeed = 1;
    int workers = 0;
    std::string report;
};

// "900:120" into a frame of 1 or more and a length of 1 or more frames. False for anything else.
bool parsePauseAt(const std::string& text, AppOptions::Break& out);
// "1024x768" into a width and a height of 64 to 8192 each. False for anything else.
bool parseWindowSize(const std::string& text, int& w, int& h);

// Parses the command line; returns -1 to go on, or an exit code (0 for --help, 2 for bad use).
int parseCommandLine(int argc, char** argv, AppOptions& out);
int runGame(const AppOptions& options);
int runApp(int argc, char** argv);

// Sends stderr (fd 2) to a file until restored or destroyed: a windowed game's log and its
// drivers' complaints go to the data folder instead of the terminal.
class StderrToFile {
public:
    StderrToFile() = default;
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;
    ~StderrToFile();
    void redirect(const std::string& path);
    void restore();

private:
    int saved_ = -1;
};

// The default persistent data folder when none is given.
std::string defaultDataDir();
// The installed game's shared folder (with content/ and generated/) beside the binary, or "".
std::string installedShareDir();

} // namespace castra
