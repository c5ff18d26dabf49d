// Why a file could not be read or written, in words for the user.
#pragma once

#include <string>

enum class ReadFault { none, missing, folder, not_a_file, unreadable };

// What keeps `path` from being read as a file; none when it can be. Nothing
// is opened, so asking about a pipe cannot wait.
ReadFault read_fault(const char* path);

// Its words, as the end of a sentence: "there is no such file", "it is a
// folder, not a file", "it is not a regular file (a pipe or a device)", "it
// can't be read".
const char* read_fault_text(ReadFault fault);

// What stood in the way of writing `path`, as the end of a sentence: "the
// folder saves/ doesn't exist", "the disk is full". `error` is the errno of
// the failed call; the path and its folder are looked at as they are now.
std::string write_fault(const char* path, int error);
