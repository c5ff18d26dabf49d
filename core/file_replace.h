// Every file the program writes is written whole or not at all: the bytes go
// to a temporary file in the target's folder, every write and the close are
// checked, and only then does the temporary take the target's name. A write
// that fails part-way (a full disk, a size limit) leaves the old file as it
// was and no temporary behind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct ReplacingFile {
    FILE* file = nullptr;  // write here between open and commit; null when not open
    std::string path;      // the file to replace
    std::string temporary; // empty when writing straight to `path`, a device
};

// What stands at `path` when no file may be written there, in words for a
// message: "a folder", "a pipe", "a socket", "a block device". Null when one
// may: nothing is there yet, or a regular file, or a character device such as
// /dev/null. Opening a pipe for writing waits for a reader that may never
// come, and renaming over one would put a file in its place, so both the wait
// and the replacement are refused. Links are followed.
const char* unwritable_kind(const char* path);

// Opens the temporary for binary writing. False, with nothing created, when
// it cannot be made or `unwritable_kind` names the target. A character device
// is written directly, opened without waiting: there is nothing to keep and
// nothing to rename. A symbolic link to a file stays a link; the file it
// leads to is replaced.
bool open_replacing(ReplacingFile& out, const char* path);

// Checks every write made to `out.file`, flushes, closes and renames the
// temporary over the target. On any failure the temporary is removed and the
// result is false. Always leaves `out` closed.
bool commit_replacing(ReplacingFile& out);

// Closes and removes the temporary without touching the target.
void discard_replacing(ReplacingFile& out);

// The whole file in one call.
bool replace_file(const char* path, const void* bytes, size_t size);

// Removes the temporaries that writes cut short (a killed process, a lost
// power) left in `folder` ("" for the working folder): files of exactly the
// temporaries' name pattern that no process is writing. A writer holds a lock
// on its temporary from just after making it until it is renamed or removed,
// and the lock goes with the process, so an unlocked one is left over; one
// modified in the last minute is kept as well, for the instant between its
// making and its locking. Everything else in the folder stays as it is.
void remove_stale_temporaries(const char* folder);
