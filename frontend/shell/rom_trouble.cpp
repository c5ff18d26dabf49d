#include "frontend/shell/rom_trouble.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const WHICH_DUMP =
    "Pimbly needs the dump of your own Pimbly cartridge (the US/EU release, mapper 4) as an .nes file.";
const char* const COPY_AGAIN = "The copy may have been cut short: copy the cartridge dump again.";

struct Fault {
    std::string what;
    const char* advice;
};

// A file the reader gave up on, looked at afresh: nothing is read from a
// pipe or a device, so asking about them cannot wait.
Fault unreadable(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return {errno == ENOENT ? "there is no such file" : std::strerror(errno),
                "Check the name, or put your Pimbly ROM there."};
    if (S_ISDIR(st.st_mode))
        return {"it is a folder, not a file", "Name the ROM file inside it."};
    if (!S_ISREG(st.st_mode))
        return {"it is not a regular file (a pipe or a device)", "Name the ROM file itself."};
    if (access(path, R_OK) != 0)
        return {"it can't be read (" + std::string(std::strerror(errno)) + ")", "Check that you may read it."};
    if (st.st_size == 0)
        return {"the file is empty", COPY_AGAIN};
    return {"it isn't an NES ROM", WHICH_DUMP};
}

Fault fault(const char* path, RomCheck check)
{
    switch (check) {
    case RomCheck::ok: break;
    case RomCheck::not_a_rom: return unreadable(path);
    case RomCheck::truncated: return {"it holds less than its header says, or no CHR ROM", COPY_AGAIN};
    case RomCheck::wrong_mapper: return {"it is for another cartridge board, not MMC3 (mapper 4)", WHICH_DUMP};
    case RomCheck::refused: return {"the emulation core would not run it", WHICH_DUMP};
    }
    return {"", ""};
}

} // namespace

std::string rom_fault(const char* path, RomCheck check) { return fault(path, check).what; }

std::string rom_trouble(const char* path, RomCheck check)
{
    const Fault f = fault(path, check);
    return "Couldn't load " + std::string(path) + ": " + f.what + ".\n" + f.advice;
}
