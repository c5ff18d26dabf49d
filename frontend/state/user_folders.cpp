#include "frontend/state/user_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// $variable/pimbly/, or $HOME/fallback/pimbly/; empty when neither is usable.
std::string xdg_folder(const char* variable, const char* home, const char* fallback)
{
    if (variable && variable[0] == '/')
        return std::string(variable) + "/pimbly/";
    if (home && home[0] == '/')
        return std::string(home) + "/" + fallback + "/pimbly/";
    return "";
}

// <prefix>/share/pimbly/ when `base_path` is <prefix>/bin/ or <prefix>/games/
// and that folder exists, else empty.
std::string installed_share(const char* base_path)
{
    fs::path folder = fs::path(base_path).parent_path();
    if (folder.filename() != "bin" && folder.filename() != "games")
        return "";
    fs::path share = folder.parent_path() / "share" / "pimbly";
    std::error_code ignored;
    return fs::is_directory(share, ignored) ? share.string() + "/" : "";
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
    if (f.installed && !config.empty() && !f.user_data.empty()) {
        f.config = config;
        f.data = f.user_data;
    }
    return f;
}

UserFolders user_folders(const char* base_path)
{
    return user_folders(base_path, {getenv("XDG_CONFIG_HOME"), getenv("XDG_DATA_HOME"), getenv("HOME")});
}

std::string home_folder()
{
    const char* home = getenv("HOME");
    return home && home[0] == '/' ? home : "";
}
