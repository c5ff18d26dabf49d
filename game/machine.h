// One emulated machine: its Console (with the core's side record beside it),
// its sound unit, and what the frame runner learns from each of its frames.
// Two machines share nothing, so a second one can run beside the player's
// own in the same process.
#pragma once

#include "audio/audio_unit.h"
#include "core/console.h"
#include "game/frame_runner.h"

struct Machine {
    Console* console = nullptr;
    AudioUnit audio;
    FrameKnowledge knowledge;
};

// Makes `console` (made by `create` and loaded; none for null) the machine's
// Console and gives the sound unit a fresh start on its bus, with the game's
// sound code. The Console it replaces is the caller's to destroy; the
// knowledge carries on.
void install_console(Machine& machine, Console* console);

// The player's running machine: the front end owns it and runs it, and the
// renderer and the scene extension draw it.
extern Machine machine;
