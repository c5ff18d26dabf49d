// Instant retry: the running machine as it was on the frame the current
// level was entered from the world map, kept at every entry apart from the
// nine slots and the rewind ring, and put back on request as a new attempt.
#pragma once

// After every frame that counts: keeps the machine whole when the frame was
// a level's entry, so the last entry is the one a retry goes back to.
void keep_level_entry();

// Whether some level entry is kept for the running Console.
bool level_entry_kept();

// Puts the machine back exactly as it was at the kept entry, its level
// timer starting the level afresh, with the player's choices that outlast
// a state (flicker removal, the sound levels) as they are now. False,
// changing nothing, when no entry is kept.
bool retry_level();

// The running Console is replaced (power-on, a game reset, a new cartridge):
// the kept entry belongs to the old one.
void forget_level_entry();

// The retry key and the menu's "Retry level", with its toast ("Level 2
// again", or "No level to retry yet"); `note`, when given, follows it: a
// movie ended first, as for a slot load, since the entry's past is in no
// movie (end_movie_before_load).
void retry_current_level(const char* note);
