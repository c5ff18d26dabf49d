// The files a run is told to write, checked before it starts: a pipe would
// take no file, and the cartridge being played must never be written over.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A file as the file system knows it, whatever name reaches it: a link, a
// second hard link or another spelling of the path all give the same one.
struct FileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// The file at `path` now; not known when nothing is there.
FileIdentity identity_of(const char* path);

// Why this run may not write `path`, as a line for the user that names the
// file and says what to do instead; empty when it may. `rom` is the
// cartridge being played and `rom_path` its name.
std::string output_refusal(const std::string& path, const FileIdentity& rom, const char* rom_path);

// The refusals of all of `paths`, one line each; empty when every one may be written.
std::string output_refusals(const std::vector<std::string>& paths, const FileIdentity& rom, const char* rom_path);
