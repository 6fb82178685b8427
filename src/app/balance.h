#pragma once
// The balance report: many autoplayed campaigns, one seed each, played by worker processes
// (the game's class-wide state is one per process, so each run has a process of its own).
// Writes DIR/runs.jsonl (one line per run) and DIR/summary.json, each under a temporary name
// renamed once whole.

#include <cstdint>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"

namespace castra {

struct BalanceOptions {
    long runs = 0;
    uint64_t firstSeed = 1;
    int turns = 12;
    AutoplayStyle style = AutoplayStyle::Good;
    int workers = 0; // 0: one per core
    std::string reportDir;
    std::string contentDir, generatedDir;
};

// One campaign played headless from the intro by the autoplayer, in this process, with a
// fresh data folder. The line runs.jsonl holds for it.
nlohmann::json playBalanceRun(const BalanceOptions& o, uint64_t seed, const std::string& dataDir);

// Plays every run and writes the report. Returns the exit code (0, or 2 with a message).
int runBalanceReport(const BalanceOptions& o, std::ostream& progress);

} // namespace castra
