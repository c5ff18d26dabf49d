// Where the player keeps the user's files. A copy run from any folder keeps
// pimbly.cfg and the saves folder beside itself; an installed copy, which
// usually cannot write where it sits, keeps them in the user's XDG folders.
#pragma once

#include <string>

// The environment variables the choice reads; null when unset.
struct UserEnvironment {
    const char* xdg_config_home = nullptr;
    const char* xdg_data_home = nullptr;
    const char* home = nullptr;
    const char* user_dirs = nullptr;  // the text of the user's user-dirs.dirs, null when there is none
};

// Folders as path prefixes, each empty or ending in '/'.
struct UserFolders {
    bool installed = false;
    std::string config;      // holds pimbly.cfg
    std::string data;        // holds the saves folder
    std::string user_data;   // $XDG_DATA_HOME/pimbly/, searched for the user's cartridge in any layout
    std::string shared;      // an installed copy's own files, <prefix>/share/pimbly/
    std::string pictures;    // screenshots and clips: beside the program, or the user's pictures folder's Pimbly/
};

// The folders for a program in `base_path` (its folder with a trailing
// separator). The copy counts as installed when it sits in <prefix>/bin or
// <prefix>/games and <prefix>/share/pimbly/ is a folder: the layout decides,
// never write permission, which root always has. XDG variables that are not
// absolute paths are ignored as the XDG rules say; without them and without
// HOME an installed copy keeps its files beside itself after all.
// An installed copy keeps pictures in XDG_PICTURES_DIR as user-dirs.dirs
// sets it (an absolute path or one starting "$HOME/"), else in ~/Pictures.
UserFolders user_folders(const char* base_path, const UserEnvironment& environment);

// The same from this process's environment and user-dirs.dirs in its
// config folder.
UserFolders user_folders(const char* base_path);

// The user's home folder from HOME when it is an absolute path, else empty.
std::string home_folder();
