/*
 * Runs a batch of automatic games and turns their outcomes into a report on game balance.
 * runBalanceReport forks workers, each of which calls playBalanceRun and leaves its JSON in a
 * hidden work folder. The parent waits for workers to end, reads those files back and totals them.
 * Parent and child share nothing but the file name built from the run's index and the exit status,
 * so the child's file must be complete before it exits. playBalanceRun itself steps an engine
 * frame by frame and cuts the frames into turns as the player's report grows.
 */
#include "app/balance.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/state_hash.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "state/classwide.h"

namespace castra {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Writes beside the target first, as summary.json.part for summary.json, then renames over it, so
// a reader of the final name sees the old text or the new one, not half of it.
bool writeWhole(const fs::path& path, const std::string& text, std::string& error) {
    fs::path tmp = path;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes what is still buffered, so the test below also catches a disk that fills
        // up at the very end. It must come before the rename.
        out.close();
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot rename " + tmp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

// The result has one of two shapes: seed and error when the intro does not load, or seed, turns,
// outcome and hash. Readers must test for "outcome" before using it, as the summary loop does.
json playBalanceRun(const BalanceOptions& o, uint64_t seed, const std::string& dataDir) {
    // The class-wide state outlives any one engine, and a forked worker inherits the parent's
    // copy, so it is reset before the engine is built.
    resetClassWideState();
    EngineConfig cfg;
    cfg.seed = seed;
    cfg.echoLog = false;
    // An empty folder option leaves the default of EngineConfig in place.
    if (!o.contentDir.empty()) cfg.contentDir = o.contentDir;
    if (!o.generatedDir.empty()) cfg.generatedDir = o.generatedDir;
    Engine engine(cfg, std::make_unique<HeadlessBackend>());
    // This overload throws on failure. In a worker the catch-all turns that into exit code 1.
    fs::create_directories(dataDir);
    engine.device().setPersistentDataPath(dataDir);
    engine.device().setSystemLanguage(SystemLanguage::English);
    json run = {{"seed", seed}};
    std::string err;
    if (!engine.loadSceneNow("intro", &err)) {
        run["error"] = err;
        return run;
    }

    Autoplayer player(engine, o.turns, {}, o.style);
    const long limit = Autoplayer::frameCap(o.turns);
    json turns = json::array();
    long raidFrames = 0, battleFrames = 0, turnFrames = 0;
    auto turnStart = Clock::now();
    const auto runStart = turnStart;
    // Number of turn reports already noticed. The newest of them, at seen - 1, is still being
    // played and has no entry in turns yet.
    size_t seen = 0;
    // Joins a turn's report with class-wide figures read at the moment of the call, so calling it
    // later would record the stock of a later moment under this turn.
    auto endTurn = [&](const TurnReport& t) {
        using M = ManagerState;
        turns.push_back({{"turn", t.turn},
                         {"gold", StatsState::gold},
                         {"jewels", StatsState::crystals},
                         {"army", {{"legionaries", M::tLegion}, {"centurions", M::tCent},
                                   {"cavalry", M::tCaval}, {"turtles", M::tTurtle}}},
                         {"buildings", BuildingCreatorState::nBuildings},
                         {"raid", {{"kills", t.raidKills}, {"losses", t.raidLosses},
                                   {"destroyed", t.raidDestroyed}, {"frames", raidFrames}}},
                         {"village", {{"kills", t.villageKills}, {"losses", t.villageLosses},
                                      {"destroyed", t.villageDestroyed}, {"frames", battleFrames}}},
                         {"paid", {{"gold", t.goldPaid}, {"jewels", t.jewelsPaid}}},
                         {"warLost", t.warLost},
                         {"completed", t.completed},
                         {"frames", turnFrames},
                         {"seconds", secondsSince(turnStart)}});
    };
    while (engine.time().frameCount < limit && !engine.device().quitRequested()) {
        if (!player.beforeFrame()) break;
        engine.runFrame();
        ++turnFrames;
        const int32_t step = TopManagerState::step;
        // Step 99 falls in neither range; its frames count in turnFrames only.
        if (step >= 10 && step < 99) ++raidFrames;     // the raid on the camp, fought
        if (step >= 100 && step <= 170) ++battleFrames; // the attack on the village
        // A turn is over when the next one begins (or the run ends): its figures are the camp's now.
        const auto& done = player.report().turns;
        // When the count goes from 0 to 1 nothing is recorded, but the counters restart, so frames
        // spent before the first turn are not charged to it. When it goes from 1 to 2, done[0] is
        // recorded.
        if (done.size() > seen) {
            if (seen > 0) endTurn(done[seen - 1]);
            raidFrames = battleFrames = turnFrames = 0;
            turnStart = Clock::now();
            seen = done.size();
        }
    }
    // The last turn has no successor to close it, so it is recorded here, finished or not.
    if (seen > 0) endTurn(player.report().turns[seen - 1]);
    // A loop that ended with the player not done and no quit asked for is reported as a failure,
    // with the step where the game stood.
    if (!player.done() && !engine.device().quitRequested())
        player.fail("the frame cap of " + std::to_string(limit) + " frames was reached at step " +
                    std::to_string(TopManagerState::step));
    const AutoplayReport& r = player.report();
    // Stays 0 when no recorded turn lost a war. The search has to come before turns is moved into
    // the result.
    int firstLost = 0;
    for (const json& t : turns)
        if (t["warLost"].get<bool>()) {
            firstLost = t["turn"].get<int>();
            break;
        }
    run["turns"] = std::move(turns);
    int completedTurns = 0;
    for (const TurnReport& t : r.turns) completedTurns += t.completed;
    run["outcome"] = {{"turnsPlayed", r.turns.size()}, {"turnsCompleted", completedTurns}, {"turnsAsked", o.turns},
                      {"warsLost", r.warsLost}, {"failure", r.failure}, {"style", autoplayStyleName(o.style)},
                      {"firstWarLostInTurn", firstLost}, {"completed", r.completed},
                      {"frames", engine.time().frameCount}, {"seconds", secondsSince(runStart)}};
    run["hash"] = hashText(stateHash(engine));
    return run;
}

int runBalanceReport(const BalanceOptions& o, std::ostream& progress) {
    if (o.runs < 1) {
        std::cerr << "castra: --runs must be 1 or more\n";
        return 2;
    }
    const fs::path dir = o.reportDir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path work = dir / ".runs";
    if (!ec) fs::create_directories(work, ec);
    // create_directories reports no error for a folder that already exists, even a read-only one,
    // hence the separate access test.
    if (ec || access(dir.c_str(), W_OK) != 0) {
        std::cerr << "castra: cannot write the report folder " << dir.string() << (ec ? ": " + ec.message() : "")
                  << "\n";
        return 2;
    }
    // An earlier report is replaced only once this one is whole.
    int workers = o.workers > 0 ? o.workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    workers = static_cast<int>(std::min<long>(workers, o.runs));

    const auto t0 = Clock::now();
    // Maps a worker's process id to its run index, because workers end in any order.
    std::map<pid_t, long> running;
    std::vector<json> results(static_cast<size_t>(o.runs));
    long next = 0, finished = 0, failed = 0;
    auto resultFile = [&](long i) { return work / ("run-" + std::to_string(i) + ".json"); };
    while (finished < o.runs) {
        // Fills the free places, then waits for one worker to end, which frees one place for the
        // next round.
        while (next < o.runs && static_cast<int>(running.size()) < workers) {
            const long i = next++;
            // Text still buffered at the fork would be copied into the child and could be printed
            // twice.
            std::cout.flush();
            std::cerr.flush();
            pid_t pid = fork();
            if (pid < 0) {
                std::cerr << "castra: cannot start a worker\n";
                return 2;
            }
            if (pid == 0) {
                int code = 0;
                try {
                    // The seed follows from the index: firstSeed 5 and index 2 give seed 7, which
                    // is enough to play that run again alone.
                    json run = playBalanceRun(o, o.firstSeed + static_cast<uint64_t>(i),
                                              (work / ("data-" + std::to_string(i))).string());
                    std::string err;
                    if (!writeWhole(resultFile(i), run.dump() + "\n", err)) code = 1;
                } catch (...) {
                    code = 1;
                }
                // Ends the child here, without the parent's exit handlers or static destructors,
                // and keeps it from going on into the parent's loop.
                _exit(code);
            }
            running[pid] = i;
        }
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        // A child that is not in the map was not started by this loop and must not count as a
        // finished run.
        if (it == running.end()) continue;
        const long i = it->second;
        running.erase(it);
        ++finished;
        std::ifstream in(resultFile(i));
        json line;
        // A worker killed by a signal fails WIFEXITED, so its file is not read even if one exists.
        // The line then stays null and is replaced by an error entry below.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && in) {
            try {
                in >> line;
            } catch (...) {
                line = json();
            }
        }
        if (!line.is_object()) {
            ++failed;
            line = {{"seed", o.firstSeed + static_cast<uint64_t>(i)}, {"error", "the worker failed"}};
        }
        // Stored by index, so runs.jsonl is in seed order whatever order the workers ended in.
        results[static_cast<size_t>(i)] = std::move(line);
        fs::remove_all(work / ("data-" + std::to_string(i)), ec);
        const double elapsed = secondsSince(t0);
        // With 20 of 100 runs done in 10 s the rate is 2 runs/s and 80 / 2 = 40 s are left. The
        // tiny floors prevent a division by zero.
        const double rate = finished / std::max(elapsed, 1e-9);
        char buf[160];
        std::snprintf(buf, sizeof buf, "\rruns %ld/%ld  %.2f runs/s  %.0f s left   ", finished, o.runs, rate,
                      (o.runs - finished) / std::max(rate, 1e-9));
        progress << buf << std::flush;
    }
    progress << "\n";
    const double wall = secondsSince(t0);

    std::string lines;
    // The three counts are independent: a run can lose a war and still be completed.
    long lost = 0, completed = 0, stuck = 0;
    for (const json& r : results) {
        lines += r.dump() + "\n";
        if (r.contains("outcome")) {
            if (r["outcome"]["warsLost"].get<int>() > 0) ++lost;
            if (r["outcome"]["completed"].get<bool>()) ++completed;
            if (!r["outcome"]["failure"].get<std::string>().empty()) ++stuck;
        }
    }
    json summary = {{"runs", o.runs},
                    {"firstSeed", o.firstSeed},
                    {"turns", o.turns},
                    {"workers", workers},
                    {"wallSeconds", wall},
                    {"runsPerSecond", o.runs / std::max(wall, 1e-9)},
                    {"failedRuns", failed},
                    {"completedRuns", completed},
                    {"runsThatLostAWar", lost},
                    {"runsThatFailed", stuck},
                    {"style", autoplayStyleName(o.style)}};
    std::string err;
    if (!writeWhole(dir / "runs.jsonl", lines, err) || !writeWhole(dir / "summary.json", summary.dump(1) + "\n", err)) {
        std::cerr << "castra: " << err << "\n";
        return 2;
    }
    // Removed only after both files are in place; if writing fails, the workers' results stay in
    // the folder.
    fs::remove_all(work, ec);
    progress << "report: " << o.runs << " runs in " << wall << " s (" << summary["runsPerSecond"].get<double>()
             << " runs/s, " << workers << " workers) in " << dir.string() << "\n";
    // 1 means that the report was written but at least one worker gave no usable result.
    return failed > 0 ? 1 : 0;
}

} // namespace castra
