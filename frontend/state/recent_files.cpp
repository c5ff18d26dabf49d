/*
 * Keeps the Recent list newest first by shifting entries within the fixed array in Settings, where
 * an empty entry ends the list.
 */
#include "frontend/state/recent_files.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

void note_opened(Settings& s, const char* path)
{
    std::error_code failed;
    const std::filesystem::path full = std::filesystem::absolute(path, failed).lexically_normal();
    const std::string text = full.string(), folder = full.parent_path().string();
    if (failed || !storable_path(text.c_str()) || !storable_path(folder.c_str()))
        return;
    // The entries before the one that goes: each moves one place down.
    int last = RECENT_COUNT - 1;
    for (int i = 0; i < RECENT_COUNT; ++i)
        if (std::strcmp(s.recent[i], text.c_str()) == 0)
            last = i;
    // Goes from the end up so that no entry is overwritten before it is copied. A path found at 2
    // moves entries 0 and 1 down and leaves those after 2.
    for (int i = last; i > 0; --i)
        std::memcpy(s.recent[i], s.recent[i - 1], PATH_TEXT_SIZE);
    store_path(s.recent[0], text.c_str());
    store_path(s.last_folder, folder.c_str());
}

int recent_count(const Settings& s)
{
    int n = 0;
    while (n < RECENT_COUNT && s.recent[n][0])
        ++n;
    return n;
}
