// The player's best time on each level of one cartridge: a plain-text file in
// the saves folder, bests-<cartridge mark>.txt, one line a level,
//
//   <level> <frames> <YYYY-MM-DD>
//
// and beside it the movie of each best run from the level's entry,
// best-<cartridge mark>-<level>.pmv, from which a ghost replays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Every value the game's level byte can take.
constexpr int BEST_LEVELS = 256;

struct PersonalBest {
    uint32_t frames = 0;  // 0: no best yet
    char date[11] = "";   // YYYY-MM-DD, the local date it was made
};

struct PersonalBests {
    PersonalBest level[BEST_LEVELS];
};

std::string bests_text(const PersonalBests& bests);

// The lines of a bests file that hold a level 0..255, a count of frames from
// 1 to a movie's longest and a date; any other line is skipped. Of two lines
// for one level the faster counts.
PersonalBests read_bests_text(const char* text, size_t size);

// The file of `cartridge`'s bests, and the movie of its best on `level`.
std::string bests_path(uint32_t cartridge);
std::string best_movie_path(uint32_t cartridge, int level);

// The bests kept at `path`: none when there is no file there or it cannot be
// read. Only its first 64 KiB count, far more than a line for every level.
PersonalBests load_bests(const std::string& path);

// Rewrites the file whole, making the saves folder when it is missing; false
// when it could not be written, the old file then kept as it was.
bool save_bests(const std::string& path, const PersonalBests& bests);

// The toast at a level's end: its time and, once there is a best, the
// difference to it in the hundredths both show ("1:02.35  -0.48"), with
// "assisted" after a run that cannot become a best.
std::string split_text(uint32_t frames, uint32_t best, bool assisted);
