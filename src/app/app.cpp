/*
 * Turns a command line into one run of the game and its exit code. runApp parses the options, then
 * either starts the balance report or resets the class-wide state and calls runGame. runGame
 * settles folders, log and backend, builds the engine on them, loads the first scene, and lets one
 * driver step the frames: a replay, a script, the autoplay, the monkey, a frame count or an
 * open-ended loop. Screenshot, hash and dump come last, from the state the driver left. runGame
 * returns 0 when all went well, 1 for a failure in the game, 2 for bad input or output, 3 for a
 * replay that differs.
 */
#include "app/app.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "app/autoplay.h"
#include "app/balance.h"
#include "app/dump.h"
#include "app/monkey.h"
#include "platform/record.h"
#include "app/script.h"
#include "app/state_hash.h"
#include "platform/number_text.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "state/classwide.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

namespace castra {

// Called for the help footer on every parse as well as for a run, so it must stay free of side
// effects.
std::string defaultDataDir() {
    namespace fs = std::filesystem;
    // The user's data folder (~/.local/share/castra on Linux), worked out without making it: a
    // run that saves nothing leaves no folder behind. An empty or relative XDG_DATA_HOME counts
    // as unset, as the XDG rules say, so the game never saves in "/castra".
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return (fs::path(x) / "castra").string();
    // HOME passes the same test: with HOME=/home/ada and no usable XDG_DATA_HOME the result is
    // /home/ada/.local/share/castra.
    if (const char* h = std::getenv("HOME"); h && *h == '/') return (fs::path(h) / ".local/share/castra").string();
    return (fs::temp_directory_path() / "castra").string();
}

// Splits at the first x: "1024x768" gives 1024 and 768. w and h are written only once every test
// has passed, so a refused text leaves the caller's values as they were.
bool parseWindowSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    // Both sides need at least one character: "x768" stops at x == 0, and "1024x" at x + 1 == 5,
    // the text's length.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    const auto a = parseIntText(text.substr(0, x)), b = parseIntText(text.substr(x + 1));
    if (!a || !b || *a < 64 || *b < 64 || *a > 8192 || *b > 8192) return false;
    // Whatever number forms parseIntText takes, only plain digits may pass: "+800x600" is refused
    // for its plus sign.
    if (text.find_first_not_of("0123456789x") != std::string::npos) return false;
    w = *a;
    h = *b;
    return true;
}

// "900:120" gives at = 900 and frames = 120, so PausingBackend pauses at frame 900 and resumes at
// 1020. A length of 0 is refused because the pause and the resume would then fall on the same
// frame. On failure out is untouched.
bool parsePauseAt(const std::string& text, AppOptions::Break& out) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || text.find_first_not_of("0123456789:") != std::string::npos) return false;
    const auto at = parseIntText(text.substr(0, colon)), n = parseIntText(text.substr(colon + 1));
    if (!at || !n || *at < 1 || *n < 1) return false;
    out.at = *at;
    out.frames = *n;
    return true;
}

namespace {

// A folder of its own in the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() = default;
    // The object owns its folder, so it cannot be copied: two copies would each remove the same
    // folder, the first while the other still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // An empty path_ means make was not called or failed, and there is nothing to remove.
        if (path_.empty()) return;
        std::error_code ec;
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::filesystem::remove_all(path_, ec);
    }
    bool make(const std::string& stem) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / (stem + "-XXXXXX")).string();
        if (ec) return false;
        // mkdtemp creates the folder and writes its name over the six X in place, so pattern must
        // be a modifiable string. path_ is set only after that succeeds, which keeps the
        // destructor away from a folder this object did not make.
        if (!::mkdtemp(pattern.data())) return false;
        path_ = pattern;
        return true;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Headless, the application goes to the background and comes back at the frames --pause-at
// names, with the frame's own events as a minimised and restored window's come.
class PausingBackend : public Backend {
public:
    // Takes ownership of the real backend. pollEvents adds the breaks; the other calls are passed
    // on unchanged, so the engine sees the same clock, sizes and sound as without the wrapper.
    PausingBackend(std::unique_ptr<Backend> inner, std::vector<AppOptions::Break> breaks)
        : inner_(std::move(inner)), breaks_(std::move(breaks)) {}
    bool headless() const override { return inner_->headless(); }
    double now() override { return inner_->now(); }
    double beginFrame() override { return inner_->beginFrame(); }
    void pollEvents(Engine& engine) override {
        inner_->pollEvents(engine);
        const long frame = engine.time().frameCount;
        for (const AppOptions::Break& b : breaks_) {
            // The paused() tests make each change happen only when it is needed: a break that
            // begins while the game is already paused sends no second pause, and one that ends
            // after a resume sends no second resume.
            if (frame == b.at && !engine.paused()) engine.applicationPause(true);
            if (frame == b.at + b.frames && engine.paused()) engine.applicationPause(false);
        }
    }
    bool wantsDrawing() const override { return inner_->wantsDrawing(); }
    void present(const DrawList& list) override { inner_->present(list); }
    AudioBackend& audio() override { return inner_->audio(); }
    Vec2 textureSize(const std::string& name) override { return inner_->textureSize(name); }
    int screenWidth() const override { return inner_->screenWidth(); }
    int screenHeight() const override { return inner_->screenHeight(); }

private:
    std::unique_ptr<Backend> inner_;
    std::vector<AppOptions::Break> breaks_;
};

} // namespace

StderrToFile::~StderrToFile() { restore(); }

void StderrToFile::redirect(const std::string& path) {
    // O_TRUNC starts the log afresh for each run, and O_NOFOLLOW refuses a path whose last part is
    // a symbolic link. If the file cannot be opened, stderr simply stays where it was.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    // Text still buffered belongs to the old target, so it is flushed before descriptor 2 changes
    // hands.
    std::fflush(stderr);
    // saved_ is both the way back to the old stderr and the mark that a redirection is in force;
    // -1 means none is.
    saved_ = ::dup(2);
    // If either step fails the copy is closed and saved_ goes back to -1, so a later restore does
    // nothing.
    if (saved_ < 0 || ::dup2(fd, 2) < 0) {
        if (saved_ >= 0) ::close(saved_);
        saved_ = -1;
    }
    ::close(fd);
}

// May be called more than once: runGame calls it as soon as the terminal is needed and the
// destructor calls it again, when saved_ is already -1.
void StderrToFile::restore() {
    if (saved_ < 0) return;
    // Flushed while descriptor 2 still points at the file, so the last lines land in the log and
    // not on the terminal.
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
}

// Returns -1 when the run should go on, or the exit code to end with: 0 after --help, 2 after a
// refused option. Rules on one option alone mostly sit in its check; those that join several
// options follow the parse.
int parseCommandLine(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Castra: run a Roman army camp.", "castra"};
    app.footer("Saved games go to " + defaultDataDir() +
               " (LegatusSave.txt; --data-dir chooses another folder). In a window the game's log goes to "
               "castra.log in the same folder.");
    app.add_flag("--headless", o.headless, "run without a window (tests, demo, benchmarks)");
    app.add_option("--seed", o.seed, "seed of the random source")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir, "folder of the saved game");
    app.add_option("--lang", o.lang, "language of the game's texts")->check(CLI::IsMember({"en", "fr"}));
    app.add_option("--script", o.script, "run the commands of a script file");
    app.add_option("--frames", o.frames, "end the run after N frames")->check(CLI::NonNegativeNumber);
    app.add_flag("--autoplay", o.autoplay, "play as a reasonable player would");
    app.add_option("--turns", o.turns, "campaign turns the autoplay plays (default 1; 0: the camp only)")
        ->check(CLI::Range(0, 1000));
    app.add_option("--autoplay-style", o.autoplayStyle,
                   "how the autoplay plays: good (a reserve kept, every engine fired) or careless")
        ->check(CLI::IsMember({"good", "careless"}));
    app.add_flag("--monkey", o.monkey, "tap, drag, pinch and press back at random");
    app.add_option("--dump-state", o.dumpState, "write the state dump (JSON) when the run ends");
    app.add_option("--screenshot", o.screenshot, "render frame N (--frames, default 60) to a PNG file");
    app.add_option("--record", o.record, "write every input with its frame number and the seed to a file");
    app.add_option("--replay", o.replay, "play a record back to the same end state");
    // Taken as plain text and read after the parse, so that a bad value gets a message showing the
    // expected form.
    std::vector<std::string> pauses;
    app.add_option("--pause-at", pauses,
                   "headless: the application goes to the background at frame F for N frames (F:N; again for more)");
    app.add_option("--scene", o.firstScene, "the first scene (default: the intro)");
    app.add_option("--content-dir", o.contentDir, "folder of the game's content");
    app.add_flag("--print-hash", o.printHash, "print the hash of the game's state when the run ends");
    std::string window;
    app.add_option("--window", window, "the window's (or the screenshot's) size in pixels, e.g. 1024x768");
    app.add_flag("--verbose", o.verbose, "also print the game's log on stderr (it always goes to castra.log)");
    app.add_option("--runs", o.runs, "balance report: play N autoplayed campaigns (with --autoplay and --report)");
    app.add_option("--first-seed", o.firstSeed, "balance report: the seed of the first run (the next ones follow)");
    app.add_option("--workers", o.workers, "balance report: worker processes (default: one per core)");
    app.add_option("--report", o.report, "balance report: the folder of runs.jsonl and summary.json");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string msg = e.what();
        std::cerr << "castra: " << msg << " (see --help)\n";
        return 2;
    }
    if (!window.empty() && !parseWindowSize(window, o.windowW, o.windowH)) {
        std::cerr << "castra: --window takes WIDTHxHEIGHT, 64 to 8192 each, e.g. 1024x768 (see --help)\n";
        return 2;
    }
    for (const std::string& p : pauses) {
        AppOptions::Break b;
        if (!parsePauseAt(p, b)) {
            std::cerr << "castra: --pause-at takes FRAME:FRAMES, each 1 or more, e.g. 900:120 (see --help)\n";
            return 2;
        }
        o.pauses.push_back(b);
    }
    // A replay is refused as well because runGame would wrap its backend in a PausingBackend and
    // add breaks to those of the record.
    if (!o.pauses.empty() && (!o.headless || !o.screenshot.empty() || !o.replay.empty())) {
        std::cerr << "castra: --pause-at is for headless runs (a window pauses when it is minimised, a replay as "
                     "its record says)\n";
        return 2;
    }
    // With frames left at 0 a plain screenshot run would miss the frame-count branch in runGame.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
    // A value of -1 marks --runs as not given, so an explicit --runs 0 still gets in here and is
    // refused. --report alone gets in too and fails the first test, since -1 is below 1.
    if (o.runs != -1 || !o.report.empty()) {
        // The first broken rule is the one reported; a null pointer means that none is broken. The
        // order lets later tests rely on earlier ones.
        const char* wrong = o.runs < 1 || o.runs > 100000              ? "--runs must be 1 to 100000"
                            : o.report.empty()                         ? "--runs needs --report DIR"
                            : !o.autoplay                              ? "--runs plays with --autoplay"
                            : o.firstSeed < 0                          ? "--first-seed must be 0 or more"
                            : o.workers < 0 || o.workers > kMaxWorkers ? "--workers must be 0 (one per core) or more, and 1024 at most"
                            : !o.replay.empty() || !o.record.empty() || !o.script.empty() || o.monkey
                                ? "--runs plays alone (no --replay, --record, --script or --monkey)"
                                : nullptr;
        if (wrong) {
            std::cerr << "castra: " << wrong << "\n";
            return 2;
        }
    }
    if (!o.replay.empty() && (!o.script.empty() || o.autoplay || o.monkey || !o.screenshot.empty() || !o.record.empty())) {
        std::cerr << "castra: --replay plays a record alone (no --script, --autoplay, --monkey, --screenshot or --record)\n";
        return 2;
    }
    return -1;
}

// An empty result means the program is not installed, and callers then keep the configured
// folders. Otherwise the path is worked out from the binary's own place: if CASTRA_SHARE_FROM_BIN
// were "../share/castra", /usr/bin/castra would give /usr/share/castra.
std::string installedShareDir() {
#if defined(CASTRA_SHARE_FROM_BIN) && !defined(__EMSCRIPTEN__)
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    fs::path share = (exe.parent_path() / CASTRA_SHARE_FROM_BIN).lexically_normal();
    // The content folder must really be there; a computed path alone does not prove an
    // installation.
    if (fs::is_directory(share / "content", ec)) return share.string();
#endif
    return "";
}

// Expects the class-wide state to be freshly reset, as runApp does. Inputs are read before any
// folder, window or engine is made, so a bad script or record ends the run with 2 and leaves
// nothing behind.
int runGame(const AppOptions& o) {
    namespace fs = std::filesystem;
    EngineConfig cfg;
    cfg.seed = o.seed;
    // Installed, the content is beside the binary; in the build tree, in the source tree.
    if (std::string share = installedShareDir(); !share.empty()) {
        cfg.contentDir = (fs::path(share) / "content").string();
        cfg.generatedDir = (fs::path(share) / "generated").string();
    }
    // Replaces the content folder only; an installed program still takes its generated files from
    // its share folder.
    if (!o.contentDir.empty()) cfg.contentDir = o.contentDir;

    Script script;
    if (!o.script.empty()) {
        std::string err;
        if (!loadScript(o.script, script, err)) {
            std::cerr << "castra: " << err << "\n";
            return 2;
        }
    }

    Record record;
    RecordHeader recorded;
    if (!o.replay.empty()) {
        std::string err;
        if (!loadRecord(o.replay, record, err)) {
            std::cerr << "castra: " << err << "\n";
            return 2;
        }
        // The header is copied because the record itself is moved into the backend further down,
        // while language and scene are still needed after that. The recorded seed overrides
        // --seed, or the random draws would not match the record.
        recorded = record.header;
        cfg.seed = recorded.seed;
    }

    std::unique_ptr<Backend> backend;
    // A view only: the engine owns the backend. Being non-null also tells the code below that this
    // run is a replay.
    ReplayBackend* replayBackend = nullptr;
    // True also for --headless with --screenshot, since drawing the picture needs the SDL backend,
    // then offscreen.
    bool wantWindow = (!o.headless || !o.screenshot.empty()) && o.replay.empty();
    // A replay plays someone's record: it never reads or writes the player's own save.
    TempFolder replayFolder;
    std::string dataDir = o.dataDir;
    // An explicit --data-dir wins even for a replay. The temporary folder is declared before the
    // engine, so it is removed only after the engine has been destroyed.
    if (dataDir.empty() && !o.replay.empty()) {
        if (!replayFolder.make("castra-replay")) {
            std::cerr << "castra: cannot make a temporary folder for the replay\n";
            return 2;
        }
        dataDir = replayFolder.path();
    }
    if (dataDir.empty()) dataDir = defaultDataDir();
    // The folder is made when it is first used: by a save, by a window's log, or by the log of
    // a run told its folder (--data-dir, a replay's own); a headless run makes no folder of the
    // player's just for its log.
    std::error_code ec;
    // Narrower than wantWindow: a screenshot run draws but shows no window, so for logs and
    // messages it counts as windowless.
    const bool windowed = wantWindow && o.screenshot.empty();
    // A separate error code, so that a folder which merely does not exist is not reported later as
    // one that could not be made.
    std::error_code there;
    const bool logFolderThere = windowed || !o.dataDir.empty() || fs::is_directory(dataDir, there);
    // The engine's log does not exist yet, so ec keeps the outcome until it can be written there.
    if (logFolderThere) fs::create_directories(dataDir, ec);
    // A game in a window keeps its log in the data folder, with whatever the sound and video
    // drivers have to say; the terminal stays quiet unless --verbose asks for the log there too.
    const std::string logFile = (fs::path(dataDir) / "castra.log").string();
    StderrToFile quiet;
    // Done before the SDL backend is made, so that what the drivers print while starting is caught
    // too. setFile is not called in this case, as stderr already leads to the same file.
    if (windowed && !o.verbose) quiet.redirect(logFile);
    // Without a window the log goes to the terminal only when asked for; it is kept in the
    // data folder's castra.log and in the dump either way.
    if (!windowed) cfg.echoLog = o.verbose;
    if (!o.replay.empty()) {
        auto rb = std::make_unique<ReplayBackend>(std::move(record));
        // The plain pointer is taken before the move, which leaves rb empty.
        replayBackend = rb.get();
        backend = std::move(rb);
    } else if (wantWindow) {
        SdlOptions so;
        so.offscreen = !o.screenshot.empty();
        so.width = o.windowW;
        so.height = o.windowH;
        so.contentDir = cfg.contentDir;
        so.generatedDir = cfg.generatedDir;
        std::string err;
        backend = makeSdlBackend(so, err);
        if (!backend) {
            // Without this the reason would go to castra.log and the terminal would show nothing.
            quiet.restore();
            std::cerr << "castra: " << err << "\n";
            return 2;
        }
    } else {
        backend = std::make_unique<HeadlessBackend>();
    }
    // Wrapped last, around the finished backend. The option rules leave only the headless one to
    // wrap here.
    if (!o.pauses.empty()) backend = std::make_unique<PausingBackend>(std::move(backend), o.pauses);

    // On the heap: the browser build hands the engine to the page, which outlives this call.
    auto ownedEngine = std::make_unique<Engine>(cfg, std::move(backend));
    Engine& engine = *ownedEngine;
    // Killed or interrupted, the game saves and ends as when its window is closed.
    Engine::quitOnSignals();
    // Under a file-size limit a write past it fails with EFBIG (a failed save the player is
    // told of) instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    // A headless run keeps its log in castra.log only in a data folder that is already there:
    // it makes no folder for it.
    if ((windowed && o.verbose) || (!windowed && logFolderThere)) engine.log().setFile(logFile);
    if (ec) engine.log().line("Cannot make the data folder " + dataDir + ": " + ec.message());
    // Set before the first scene loads, so that nothing in that scene can ask for the folder too
    // early.
    engine.device().setPersistentDataPath(dataDir);
    std::string lang = o.lang;
    if (lang.empty()) {
        // The usual order of the locale variables, where the first that is set and not empty wins:
        // with LC_ALL empty, LC_MESSAGES unset and LANG=fr_FR.UTF-8, the last one is used.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(var); v && *v) {
                lang = v;
                break;
            }
    }
    // A replay takes language and first scene from its record, whatever the options and the
    // environment say, because either could change the course of the run.
    engine.device().setSystemLanguage(replayBackend ? recorded.language : Device::languageFromCode(lang));
    const std::string firstScene = replayBackend ? recorded.scene : o.firstScene;

    std::string err;
    if (!engine.loadSceneNow(firstScene, &err)) {
        quiet.restore();
        std::cerr << "castra: " << err << "\n";
        return 2;
    }

    // Declared after the engine it is attached to, so it is destroyed before it.
    Recorder recorder;
    if (!o.record.empty()) {
        RecordHeader h;
        // This is the seed the engine really got: --record and --replay cannot be given together,
        // so no recorded seed has replaced it.
        h.seed = o.seed;
        h.scene = firstScene;
        h.language = engine.device().systemLanguage();
        h.screenW = engine.backend().screenWidth();
        h.screenH = engine.backend().screenHeight();
        if (!recorder.open(o.record, h, err)) {
            std::cerr << "castra: " << err << "\n";
            return 2;
        }
        // The record gets its hashes from the same stateHash function that the replay branch uses,
        // which is what makes the two comparable.
        recorder.attach(engine, [&engine] { return stateHash(engine); });
    }

    int code = 0;
    if (replayBackend) {
        ReplayResult r = replay(engine, *replayBackend, o.frames, [&engine] { return stateHash(engine); });
        for (const std::string& m : r.missed) std::cerr << "castra: replay: the action " << m << "\n";
        // Frame 0 or less means no difference was found. Only a difference changes the exit code;
        // missed actions are just listed.
        if (r.differsAt > 0) {
            std::cerr << "castra: the replay differs from the record at "
                      << (r.atEnd ? "the end of the run, after frame " : "frame ") << r.differsAt
                      << " (recorded hash " << hashText(r.recordedHash) << ", replayed " << hashText(r.replayedHash)
                      << ")\n";
            code = 3;
        } else {
            std::cout << "replay: " << r.framesPlayed << " frames, " << r.actionsTaken << " actions, "
                      << r.hashesChecked << " hashes checked\n";
        }
    } else if (!o.script.empty()) {
        ScriptRunner runner(engine, script);
        if (!runner.run(o.frames, err)) {
            std::cerr << "castra: " << err << "\n";
            code = 2;
        }
        // A script may end before the frame count does: if it stops at frame 200 with --frames
        // 600, the other 400 are played here. After a failed script they are skipped.
        if (code == 0 && o.frames > 0)
            while (engine.time().frameCount < o.frames && !engine.device().quitRequested()) engine.runFrame();
    } else if (o.autoplay) {
        // Left empty unless a record is kept; then the autoplay's actions go through the recorder,
        // so that they are in the file for a replay to repeat.
        ActionTaker taker;
        if (!o.record.empty())
            taker = [&recorder](const PlayerAction& a, std::string& why) { return recorder.take(a, why); };
        AutoplayStyle style = AutoplayStyle::Good;
        // The result can be ignored, as the option's check let through only the two known names.
        parseAutoplayStyle(o.autoplayStyle, style);
        const AutoplayReport r = Autoplayer::run(engine, o.frames, &std::cout, o.turns, std::move(taker), style);
        if (!r.failure.empty()) code = 1;
    } else if (o.monkey) {
        Monkey::run(engine, o.seed, o.frames > 0 ? o.frames : Monkey::kDefaultFrames);
    } else if (o.frames > 0) {
        while (engine.time().frameCount < o.frames && !engine.device().quitRequested()) engine.runFrame();
    } else if (engine.backend().headless()) {
        // Headless with nothing to do: one second of the game, and a word about it.
        std::cout << "castra: headless with nothing to do (no --script, --frames, --autoplay, --monkey or "
                     "--replay): ran one second of the game and stopped" << std::endl;
        engine.runFrames(60);
    } else {
#ifdef __EMSCRIPTEN__
        BrowserHooks hooks;
        hooks.dumpState = [](Engine& e) { return stateDump(e).dump(); };
        hooks.command = [](Engine& e, const std::string& line, std::string& error) {
            Script s;
            if (!parseScript(line, "page", s, error)) return false;
            // Commands run in order and the first failure stops the line; those before it have
            // already taken effect. Each gets a runner of its own, so no runner state carries over
            // to the next.
            for (const ScriptCommand& c : s.commands)
                if (!ScriptRunner(e, s).runCommand(c, error)) return false;
            return true;
        };
        hooks.inBattle = [](Engine&) { return !ManagerState::GallicSoldiers.empty(); };
        runBrowserLoop(std::move(ownedEngine), hooks);
#else
        while (!engine.device().quitRequested()) engine.runFrame();
#endif
    }

    // Runs whichever driver was used, before the hash and the dump are taken.
    recorder.finish();
    quiet.restore();
    // Checked after the driver, because a scene change can fail at any point of the run and not
    // only at the first load.
    if (const std::string& failure = engine.sceneLoadFailure(); !failure.empty()) {
        // The game cannot go on without the scene: say so plainly, in the window too.
        std::cerr << "castra: " << failure << "\n";
#ifndef __EMSCRIPTEN__
        // A player who started the game from a desktop may see no terminal, so the message is
        // shown in a box. An offscreen run has nobody to close one.
        if (wantWindow && o.screenshot.empty()) {
            const std::string text = "The game cannot go on: " + failure +
                                     ".\n\nIts files may be damaged; installing the game again mends them. "
                                     "Your saved game is kept.";
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Castra", text.c_str(), nullptr);
        }
#endif
        // Replaces any earlier code, even the 3 of a differing replay; a failed screenshot or dump
        // below can still turn it into 2.
        code = 1;
    }
    if (!o.screenshot.empty()) {
        if (!saveScreenshot(engine.backend(), o.screenshot, err)) {
            std::cerr << "castra: " << err << "\n";
            code = 2;
        }
    }
    if (o.printHash) std::cout << "hash " << hashText(stateHash(engine)) << std::endl;
    if (!o.dumpState.empty()) {
        if (!writeStateDump(engine, o.dumpState, err)) {
            std::cerr << "castra: " << err << "\n";
            code = 2;
        }
    }
    return code;
}

// Any code from 0 up means the parse has already settled the run, --help included.
int runApp(int argc, char** argv) {
    AppOptions o;
    int code = parseCommandLine(argc, argv, o);
    if (code >= 0) return code;
    if (o.runs > 0) {
        BalanceOptions b;
        b.runs = o.runs;
        // The parse has refused negative seeds, so the cast cannot wrap: -1 would become the
        // largest 64-bit value.
        b.firstSeed = static_cast<uint64_t>(o.firstSeed);
        b.turns = o.turns;
        parseAutoplayStyle(o.autoplayStyle, b.style);
        b.workers = o.workers;
        b.reportDir = o.report;
        // The same choice of folders as in runGame, made here because the report is handed its own
        // options and not an EngineConfig.
        if (std::string share = installedShareDir(); !share.empty()) {
            b.contentDir = (std::filesystem::path(share) / "content").string();
            b.generatedDir = (std::filesystem::path(share) / "generated").string();
        }
        if (!o.contentDir.empty()) b.contentDir = o.contentDir;
        return runBalanceReport(b, std::cerr);
    }
    // Must come before runGame, which builds its engine on this state.
    resetClassWideState();
    return runGame(o);
}

} // namespace castra
