// The level timer: counts the emulated frames from the one in which the game
// enters a level from its world map to the one in which it is back on the map
// (the level cleared, lost or quit), read from the game's own world-map flag
// like the other per-frame trackers.
#pragma once

#include <cstddef>
#include <cstdint>

// The NES's frame rate, for showing a count of frames as a time.
constexpr double NES_FRAMES_PER_SECOND = 60.0988;

// How long the last split stays on screen after its level ends: two seconds.
constexpr uint32_t SPLIT_HOLD_FRAMES = 120;

struct LevelTimer {
    int previous_flag = -1; // the world-map flag after the previous frame; -1 before the first
    bool running = false;   // inside a level entered from the map
    bool ended = false;     // a level ended in the last frame
    bool has_split = false; // some level has ended since start-up
    int level = 0;          // the level being timed, or the last one timed
    uint32_t frames = 0;    // frames of the level being timed, or the last split
    uint32_t since_end = 0; // frames since the last split, saturating
    // The run being timed, or the last split, had help no best may come
    // from: cheats, level select, rewind, a slot load, slow motion, fast
    // forward or run-ahead. Cleared when a level is entered.
    bool assisted = false;
    // The run being timed, or the last split, lost a life: a run the game
    // ends by sending the player back to the map is short, and no best.
    bool life_lost = false;
    uint8_t lives = 0; // the lives counter after the previous frame
};

// One frame's step, from the world-map flag, the level number and the lives
// counter after it.
void update_level_timer(LevelTimer& timer, uint8_t world_map_flag, uint8_t level, uint8_t lives);

// Whether the frame just stepped is the one a level was entered in: a retry
// goes back to the machine as it was then.
inline bool level_just_entered(const LevelTimer& timer) { return timer.running && timer.frames == 0; }

// Marks the run being timed as assisted; a finished split stays as it was.
void mark_assisted(LevelTimer& timer);

// The game state was put back or replaced (a rewind step, a slot load): the
// run being timed is assisted, and the state's own world-map flag is no
// entry, since the game never went from its map into that level.
void note_state_jump(LevelTimer& timer);

// A count of frames in hundredths of a second, rounded down: what the time shows.
uint64_t level_time_hundredths(uint32_t frames);

// A count of frames as m:ss.cc (minutes without a limit, hundredths rounded down).
void format_level_time(uint32_t frames, char* text, size_t size);
