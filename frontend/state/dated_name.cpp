/*
 * Builds a name from the local time and numbers it until no file has it.
 */
#include "frontend/state/dated_name.h"

#include <filesystem>
#include <system_error>

std::string dated_file_path(const std::string& folder, const char* prefix, const char* extension, time_t now)
{
    struct tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
    const std::string stem = (std::filesystem::path(folder) / (std::string(prefix) + stamp)).string();
    std::string path = stem + extension;
    std::error_code ignored;
    // The link itself is looked at, not its target, so a dangling link also counts as taken.
    for (int n = 2; std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found; ++n)
        path = stem + "-" + std::to_string(n) + extension;
    return path;
}
