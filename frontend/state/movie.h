// Input movies while the game runs: recording what was pressed frame by
// frame, and playing a recorded movie back in place of the player's input.
// The main loop and the headless runner call in around every frame that
// counts; run-ahead's hidden frames never reach this unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/state/movie_file.h"
#include "game/machine.h"

enum class MovieMode { off, recording, playing };

MovieMode movie_mode();

// The frames the running recording holds so far; 0 when none runs.
uint32_t recorded_frames();

// Starts recording the running game into `path` (null: into the saves folder,
// as F7 does; a path is checked with write_refusal first): from power-on when `power_on` (the Console must then be fresh),
// otherwise from a copy of the machine as it is now, kept in the movie.
void start_recording(const char* path, bool power_on);

// Writes the recording, with its frame count and checksum, and stops. When
// its file cannot be written, a recording named for a file goes into the
// saves folder instead; false when neither could be written, and then the
// recording is kept whole, held for another try. Nothing half-written is left.
bool stop_recording();

// At the end of a run: stops and saves a running recording, or tries once
// more to save a held one. False when a recording could not be saved where
// it was meant to go (standard error says where it went, if anywhere).
bool finish_recording();

// Where the last saved recording went.
const std::string& movie_saved_as();

// F7: starts a recording (when the saves folder takes files), or ends the one
// running and saves it there as movie-YYYYMMDD-HHMMSS.pmv, with a counter
// after the time when that name is taken, or saves a held one again; each
// with the toast that says so. Nothing during playback.
void toggle_recording();

// A save slot or another cartridge is about to be loaded, whose past no
// movie holds: a recording ends here and so does a replay. Gives the
// recording's toast ("Movie saved", ...) or "Movie ended" for the load's
// toast when one ended, else null.
const char* end_movie_before_load();

// The menu's one-off actions ("Give 99 quibs", "Reset game"), kept at the
// frame they happen.
void note_movie_action(MovieEventKind kind);

// Before a frame, playback puts the movie's buttons and rules in place and a
// recording notes any change of rules; after it, a recording keeps the
// frame's buttons and playback ends after the movie's last frame.
void movie_before_frame();
void movie_after_frame();

// After rewind steps while recording: the movie loses the frames stepped
// back over and goes on from the frame now shown.
void movie_rewound();

// Loads a movie and starts playing it, from power-on on a fresh Console or
// from the state it holds. False with `error` set, changing nothing, for a
// file that cannot be read, is no movie, or was made on another cartridge;
// a file refused at one of its lines gives that line's number in
// `refused_at` when given.
bool play_movie(const char* path, std::string& error, int* refused_at = nullptr);

// How the last playback ended: compared with the checksum the movie holds.
enum class MovieResult { none, in_sync, out_of_sync };
MovieResult movie_result();

// Frames in the movie being played; 0 when none is.
uint32_t movie_length();

// The Console's copy-out image, hashed: equal for machines in equal states.
uint64_t console_checksum(const Console* console);

// Reads the movie at `path` line by line, one larger than 64 MB not at all.
// False with `error` set when it cannot be read or is no movie, and the
// line at fault in `refused_at` when given.
bool read_movie(const char* path, Movie& movie, std::string& error, int* refused_at = nullptr);

// The rules the running game is played by now, and the ROM image's part of
// some rules (the warp and spawn patches) put in place.
GameRules current_rules();
void apply_rom_rules(const GameRules& rules);

// A movie's start: the running machine's state as it is now; and such a
// start (MOVIE_STATE_SIZE bytes) put into a machine, its sound unit too.
void take_movie_state(std::vector<uint8_t>& state);
void put_movie_state(Machine& machine, const std::vector<uint8_t>& state);

// One more frame of a recording, held with `buttons`: a rules line first
// when the rules `now` differ from `rules`, the ones in force, which follow.
void add_movie_frame(Movie& movie, GameRules& rules, const GameRules& now, uint8_t buttons);
