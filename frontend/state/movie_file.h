// The movie file: a run of the game as plain text that a person can read and
// edit, enough to play it again bit for bit.
//
//   pimbly-movie 1
//   cartridge 1a2b3c4d            the cartridge's mark, in hex
//   rules lives=off health=off warp=off flicker=on width=432
//   start power-on                or "start state", then "state <hex>" lines
//   60                            <frames> [buttons], buttons A B S s U D L R
//   1 S
//   rules lives=on health=off warp=off flicker=on width=432
//   quibs                         the menu's "Give 99 quibs"
//   reset                         the menu's "Reset game"
//   120 R
//   end 181 0123456789abcdef      frames in all, then the machine's checksum
//
// A rules, quibs or reset line acts between the frames before and after it.
// Blank lines and lines starting with '#' are left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/apu.h"
#include "core/console.h"

constexpr int MOVIE_VERSION = 1;
// The embedded start: the Console's copy-out image, then the audio unit's record.
constexpr size_t MOVIE_STATE_SIZE = CONSOLE_SIZE + APU_STATE_SIZE;
// Ten hours of play; a longer count is a damaged file, not a run.
constexpr uint32_t MOVIE_MAX_FRAMES = 10u * 60u * 60u * 60u;
// Rules changes and menu actions come from a person, a few a second at most:
// ten hours of them stay far below this, and a file holding more is damaged.
// It keeps a hostile file's events within a few tens of MB.
constexpr uint32_t MOVIE_MAX_EVENTS = 1'000'000;
// The longest line read. The start state fits on one line whole, as a hand-
// edited file may keep it; a longer line is no movie and is refused where it
// starts, without being held.
constexpr size_t MOVIE_MAX_LINE = 1 << 20;
static_assert(MOVIE_MAX_LINE > sizeof "state " + 2 * MOVIE_STATE_SIZE);

// What changes how the game itself behaves, and so must be the same on replay.
struct GameRules {
    bool infinite_lives = false;
    bool infinite_health = false;
    int warp = -1;  // the level every world-map entrance leads to (0..255), or -1
    bool no_flicker = false;
    int picture_width = 432;  // sets the spawn distance (256, 384, 432 or 560)

    bool operator==(const GameRules&) const = default;
};

enum class MovieEventKind : uint8_t { rules, quibs, reset };

struct MovieEvent {
    uint32_t frame;  // frames run before it
    MovieEventKind kind;
    GameRules rules;  // for `rules`
};

struct Movie {
    uint32_t cartridge = 0;
    GameRules rules;                // at the start
    std::vector<uint8_t> state;     // MOVIE_STATE_SIZE bytes, or empty for power-on
    std::vector<uint8_t> buttons;   // the NES button byte of every frame
    std::vector<MovieEvent> events; // in order of their frames
    uint64_t checksum = 0;          // of the Console's copy-out image after the last frame
};

// A recording that reaches either limit ends there, so that it can be read back.
bool movie_is_full(const Movie& movie);

std::string movie_text(const Movie& movie);

// Reads a movie file's text. False with `error` set to a message that names
// the line ("line 7: unknown button 'x'") when the text is no movie; the
// reading stops at the first line at fault.
bool read_movie_text(const char* text, size_t size, Movie& movie, std::string& error);

// The same, line by line from an open file: what it holds besides the movie
// is one line, never the whole text. A read error ends the text there, so the
// caller tells it apart from a short file with ferror.
bool read_movie_file(FILE* file, Movie& movie, std::string& error);
