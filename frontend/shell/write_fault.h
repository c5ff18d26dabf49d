// Why a file could not be written, in words for the user.
#pragma once

#include <string>

// What stood in the way of writing `path`, as the end of a sentence: "the
// folder saves/ doesn't exist", "the disk is full". `error` is the errno of
// the failed call; the path and its folder are looked at as they are now.
std::string write_fault(const char* path, int error);
