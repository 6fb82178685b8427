#pragma once
// What the artillery and the fires have done since the program started: shots released,
// shots that struck a building, fires lit, houses fallen into ruins and engines lost. Read by
// the autoplayer's summary and by tests; the game's own rules never read it.

namespace castra {

struct CombatTally {
    static inline long shots = 0;
    static inline long hits = 0;
    static inline long firesLit = 0;
    static inline long housesFallen = 0;
    static inline long enginesLost = 0;
};

} // namespace castra
