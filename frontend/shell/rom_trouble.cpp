/*
 * Turns a RomCheck into a fault and matching advice, and builds both public texts from that pair.
 * Only not_a_rom leads back to the file, because the reader reports several causes under that one
 * value; the rest are worded from the check alone.
 */
#include "frontend/shell/rom_trouble.h"

#include <sys/stat.h>

#include "frontend/shell/file_faults.h"

namespace {

const char* const WHICH_DUMP =
    "Pimbly needs the dump of your own Pimbly cartridge (the US/EU release, mapper 4) as an .nes file.";
const char* const COPY_AGAIN = "The copy may have been cut short: copy the cartridge dump again.";

// The advice is a bare pointer and must name text that outlives the fault, such as a literal; the
// fault itself is a string because one is put together at run time.
struct Fault {
    std::string what;
    const char* advice;
};

// A file the reader gave up on, looked at afresh: nothing is read from a
// pipe or a device, so asking about them cannot wait.
Fault unreadable(const char* path)
{
    const ReadFault reason = read_fault(path);
    const char* what = read_fault_text(reason);
    switch (reason) {
    case ReadFault::missing: return {what, "Check the name, or put your Pimbly ROM there."};
    case ReadFault::folder: return {what, "Name the ROM file inside it."};
    case ReadFault::not_a_file: return {what, "Name the ROM file itself."};
    case ReadFault::unreadable: return {what, "Check that you may read it."};
    case ReadFault::none: break;
    }
    struct stat st;
    // With no read fault to report, the size parts an empty file from one of another kind.
    if (stat(path, &st) == 0 && st.st_size == 0)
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
    // The limit of 1 << 20 bytes, shifted right by 20, prints as "1 MB", so the wording follows
    // the constant.
    case RomCheck::oversized:
        return {"it is far longer than the cartridge its header describes: more than " +
                    std::to_string(ROM_MAX_TRAILING >> 20) + " MB follows the data, so it is no ROM dump",
                "Use the file as it was dumped from the cartridge."};
    case RomCheck::refused: return {"the emulation core would not run it", WHICH_DUMP};
    }
    // An ok check ends here with empty texts, so rom_trouble makes sense only for a failed one.
    return {"", ""};
}

} // namespace

std::string rom_fault(const char* path, RomCheck check) { return fault(path, check).what; }

std::string rom_trouble(const char* path, RomCheck check)
{
    const Fault f = fault(path, check);
    return "Couldn't load " + std::string(path) + ": " + f.what + ".\n" + f.advice;
}
