/*
 * Gives a machine and its sound unit the same Console together.
 */
#include "game/machine.h"

#include "audio/apu.h"
#include "game/memory_map.h"

void install_console(Machine& m, Console* console)
{
    m.console = console;
    apu_install(m.audio, console, GAME_SOUND_CODE);
}
