/*
 * Refuses an output path on two grounds, tried in order: what unwritable_kind reports, then the
 * same device and inode as the cartridge. The list form joins the single refusals, so an empty
 * string means that no path was refused.
 */
#include "frontend/shell/output_check.h"

#include <sys/stat.h>

#include "core/file_replace.h"

FileIdentity identity_of(const char* path)
{
    // stat follows symbolic links, so a link yields its target's identity.
    struct stat st;
    if (stat(path, &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino};
}

std::string output_refusal(const std::string& path, const FileIdentity& rom, const char* rom_path)
{
    if (const char* kind = unwritable_kind(path.c_str()))
        return "Won't write " + path + ": it is " + kind + ", not a file. Name a file to write instead.";
    const FileIdentity target = identity_of(path.c_str());
    // Both must be known: two default identities are equal, zero for zero.
    if (rom.known && target.known && target.device == rom.device && target.inode == rom.inode)
        return "Won't write " + path + ": it is the cartridge being played (" + rom_path +
               "), which would be lost. Name another file.";
    return "";
}

std::string output_refusals(const std::vector<std::string>& paths, const FileIdentity& rom, const char* rom_path)
{
    std::string lines;
    for (const std::string& path : paths) {
        const std::string refusal = output_refusal(path, rom, rom_path);
        if (!refusal.empty())
            lines += refusal + "\n";
    }
    return lines;
}
