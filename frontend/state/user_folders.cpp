/*
 * Works out the path prefixes for settings, saves and pictures from the program's own folder and
 * the user's environment. The one-argument user_folders gathers the environment and the text of
 * user-dirs.dirs, then hands both to the two-argument one, which makes every choice. The helpers
 * answer an empty string when a folder is not usable, and their callers test for that before
 * falling back.
 */
#include "frontend/state/user_folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// $variable/pimbly/, or $HOME/fallback/pimbly/; empty when neither is usable.
std::string xdg_folder(const char* variable, const char* home, const char* fallback)
{
    if (variable && variable[0] == '/')
        return std::string(variable) + "/pimbly/";
    // An empty or relative variable lands here as well as an unset one. With home /home/a and
    // fallback .config the result is /home/a/.config/pimbly/.
    if (home && home[0] == '/')
        return std::string(home) + "/" + fallback + "/pimbly/";
    return "";
}

// <prefix>/share/pimbly/ when `base_path` is <prefix>/bin/ or <prefix>/games/
// and that folder exists, else empty.
std::string installed_share(const char* base_path)
{
    // The trailing separator matters: parent_path turns /usr/bin/ into /usr/bin, whose filename is
    // bin. Without the separator it would give /usr and the test would fail.
    fs::path folder = fs::path(base_path).parent_path();
    if (folder.filename() != "bin" && folder.filename() != "games")
        return "";
    fs::path share = folder.parent_path() / "share" / "pimbly";
    // Passing an error code makes a failed lookup count as no folder instead of throwing.
    std::error_code ignored;
    return fs::is_directory(share, ignored) ? share.string() + "/" : "";
}

// The pictures folder as user-dirs.dirs sets it, empty when it does not: the
// file holds shell assignments, XDG_PICTURES_DIR="$HOME/Pictures", whose
// value is an absolute path or one relative to the home folder.
std::string xdg_pictures(const char* user_dirs, const char* home)
{
    if (!user_dirs)
        return "";
    std::istringstream lines(user_dirs);
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(" \t");
        // The key must be the first thing after any blanks, so a line commented out with # is
        // passed over.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        const size_t end = line.find('"', start + key.size());
        if (end == std::string::npos)
            return "";
        const std::string value = line.substr(start + key.size(), end - start - key.size());
        // Cutting five characters drops $HOME but keeps the slash, so $HOME/Pictures becomes
        // /home/a/Pictures.
        if (value.rfind("$HOME/", 0) == 0 && home && home[0] == '/')
            return std::string(home) + value.substr(5);
        return value.size() > 1 && value[0] == '/' ? value : "";
    }
    return "";
}

std::string pictures_folder(const UserFolders& f, const UserEnvironment& env, const char* base_path)
{
    if (!f.installed)
        return base_path;
    std::string pictures = xdg_pictures(env.user_dirs, env.home);
    if (pictures.empty() && env.home && env.home[0] == '/')
        pictures = std::string(env.home) + "/Pictures";
    return pictures.empty() ? std::string(base_path) : pictures + "/Pimbly/";
}

} // namespace

UserFolders user_folders(const char* base_path, const UserEnvironment& env)
{
    UserFolders f;
    f.config = f.data = base_path;
    f.user_data = xdg_folder(env.xdg_data_home, env.home, ".local/share");
    f.shared = installed_share(base_path);
    std::string config = xdg_folder(env.xdg_config_home, env.home, ".config");
    f.installed = !f.shared.empty();
    // Both folders must be usable, so settings and saves move together or both stay beside the
    // program.
    if (f.installed && !config.empty() && !f.user_data.empty()) {
        f.config = config;
        f.data = f.user_data;
    }
    // This reads f.installed, so it has to come after that is set.
    f.pictures = pictures_folder(f, env, base_path);
    return f;
}

UserFolders user_folders(const char* base_path)
{
    UserEnvironment env{getenv("XDG_CONFIG_HOME"), getenv("XDG_DATA_HOME"), getenv("HOME")};
    const std::string config = xdg_folder(env.xdg_config_home, env.home, ".config");
    std::string user_dirs;
    // The config prefix ends in /pimbly/, so the first parent_path below removes only the last
    // slash and the second removes pimbly.
    if (!config.empty()) {
        // The file sits in the config folder itself, not in its pimbly/.
        std::ifstream file(fs::path(config).parent_path().parent_path() / "user-dirs.dirs");
        if (file.is_open()) {
            std::ostringstream text;
            text << file.rdbuf();
            user_dirs = text.str();
            // The string is declared outside these blocks because this pointer must stay valid
            // until the call at the end.
            env.user_dirs = user_dirs.c_str();
        }
    }
    return user_folders(base_path, env);
}

std::string home_folder()
{
    const char* home = getenv("HOME");
    return home && home[0] == '/' ? home : "";
}
