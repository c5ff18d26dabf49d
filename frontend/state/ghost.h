// The ghost: with "Ghost" on, a level entered again is raced against the
// player's best run on it. A second machine replays that run's movie from its
// own entry state beside the player's game, frame for frame, and its hero is
// drawn at half strength where it stands. It has its own Console and sound
// unit and touches nothing of the player's: the game, the sound, the saved
// states and the recorded movies are as they would be without it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/process_state.h"
#include "frontend/state/movie_file.h"
#include "game/level_timer.h"
#include "game/machine.h"

struct Ghost {
    Machine machine;   // its Console is made when it first starts
    Movie movie;       // the run it replays
    GameRules rules;   // the movie's, in force
    size_t next_event = 0;
    uint32_t played = 0; // frames of the movie run
    bool running = false;
    RomImage rom;        // the ROM image its Console was loaded from
};

extern Ghost ghost;

// Starts `g` replaying `movie` from the state the movie starts from, on a
// fresh Console of the running cartridge. False, leaving it stopped, for a
// movie from power-on or one of another cartridge.
bool start_ghost(Ghost& g, Movie&& movie);

// Runs the ghost's next frame under the movie's rules; the ROM image's part of
// them is the player's again before this returns. After the movie's last
// frame, or at a game reset in it, the ghost's run has ended and it stops.
void step_ghost(Ghost& g);

// Stops the ghost and lets its Console go. A ghost whose cartridge is no
// longer the running one (another was opened) is forgotten before its
// Console is read again, as that reads the cartridge's old image.
void forget_ghost(Ghost& g);

// Around each frame that counts, with the player's timer: at a level's frame 0
// the best run on it starts (with "Ghost" on and a best on file), or the
// movie PMB_GHOST names, whatever the setting; after each
// frame the ghost takes its frame with the player's, or stops when the two
// are no longer in step (the level ended, a state from elsewhere).
void ghost_before_frame(const LevelTimer& timer);
void ghost_after_frame(const LevelTimer& timer);

// Draws the running ghost into the wide picture just composed.
void draw_ghost();
