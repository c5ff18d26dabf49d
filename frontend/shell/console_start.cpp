#include "frontend/shell/console_start.h"

#include "audio/apu.h"
#include "core/process_state.h"

RomImage rom_image;
Console* console = nullptr;
ApuState apu;

bool start_console()
{
    Console* fresh = create();
    if (!fresh || !load(fresh, rom_image.data, rom_image.length)) {
        destroy(fresh);
        return false;
    }
    destroy(console);
    console = fresh;
    apu_install(console);
    return true;
}
