// Names for the files a key saves: the local date and time, so they sort in
// the order they were made, and never the name of a file already there.
#pragma once

#include <ctime>
#include <string>

// folder + prefix-YYYYMMDD-HHMMSS + extension for the local time `now`; when
// that is taken, the first free one of ...-2, ...-3 and so on.
std::string dated_file_path(const std::string& folder, const char* prefix, const char* extension, time_t now);
