/*
 * Checks where the program keeps its settings, data and pictures, and how it names files by date.
 * `user_folders` gets a program folder and a `UserEnvironment` as plain values, so each table row
 * can describe another machine without touching the real one. The directories that decide whether
 * a copy counts as installed are built in a temporary tree first. The last test passes a fixed
 * time to `dated_file_path` and creates the returned files between calls to force the numbered
 * names.
 */
#include "frontend/state/user_folders.h"
#include "frontend/state/dated_name.h"

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace fs = std::filesystem;

namespace {

// Program folders in a made-up tree: the layout alone decides, so the tree
// needs no program in it and the real home is never read.
TEST(UserFolders, InstalledLayoutUsesTheXdgFoldersAndAnyOtherKeepsThemBesideTheProgram)
{
    const fs::path root = make_temp_dir("user-folders");
    const std::string usr = (root / "usr").string();
    fs::create_directories(root / "usr" / "share" / "pimbly");
    fs::create_directories(root / "usr" / "games");
    fs::create_directories(root / "usr" / "bin");
    fs::create_directories(root / "usr" / "build");
    fs::create_directories(root / "bare" / "games");
    // Base paths end in a slash, and so do the non-empty folders that come back.
    const std::string games = usr + "/games/", bin = usr + "/bin/", build = usr + "/build/";
    const std::string bare = (root / "bare" / "games").string() + "/";
    const std::string share = usr + "/share/pimbly/";

    // `what` labels a failing row. The environment's values are, in order, the XDG config folder,
    // the XDG data folder and the home folder; values left out take their defaults.
    struct Case {
        const char* what;
        std::string base;
        UserEnvironment env;
        bool installed;
        std::string config, data, user_data;
    };
    // A copy counts as installed when its folder is `games` or `bin` and `share/pimbly` lies
    // beside that folder; `build` fails the first condition and `bare/games` the second. A
    // relative or empty XDG value is passed over for the one under the home folder. With no home
    // either, config and data stay beside the program and `user_data` is empty. `user_data` is
    // filled in for copies that are not installed too.
    const Case cases[] = {
        {"games, XDG set", games, {"/x/config", "/x/data", "/home/u"}, true, "/x/config/pimbly/", "/x/data/pimbly/",
         "/x/data/pimbly/"},
        {"bin, HOME only", bin, {nullptr, nullptr, "/home/u"}, true, "/home/u/.config/pimbly/",
         "/home/u/.local/share/pimbly/", "/home/u/.local/share/pimbly/"},
        {"relative XDG is ignored", games, {"rel/config", "", "/home/u"}, true, "/home/u/.config/pimbly/",
         "/home/u/.local/share/pimbly/", "/home/u/.local/share/pimbly/"},
        {"installed without a home", games, {}, true, games, games, ""},
        {"another folder beside share", build, {"/x/config", "/x/data", "/home/u"}, false, build, build,
         "/x/data/pimbly/"},
        {"games without share/pimbly", bare, {"/x/config", "/x/data", "/home/u"}, false, bare, bare,
         "/x/data/pimbly/"},
        {"no base path", "", {"/x/config", "/x/data", "/home/u"}, false, "", "", "/x/data/pimbly/"},
    };
    for (const Case& k : cases) {
        const UserFolders f = user_folders(k.base.c_str(), k.env);
        EXPECT_EQ(f.installed, k.installed) << k.what;
        EXPECT_EQ(f.config, k.config) << k.what;
        EXPECT_EQ(f.data, k.data) << k.what;
        EXPECT_EQ(f.user_data, k.user_data) << k.what;
        // The shared folder is given for installed copies and is empty for the rest.
        EXPECT_EQ(f.shared, k.installed ? share : "") << k.what;
    }
}

// Screenshots and clips: beside a copy run from its own folder, else where
// the user's user-dirs.dirs puts pictures, else ~/Pictures, in Pimbly/.
TEST(UserFolders, PicturesGoBesideTheProgramOrToTheUsersPicturesFolder)
{
    const fs::path root = make_temp_dir("user-pictures");
    fs::create_directories(root / "usr" / "share" / "pimbly");
    fs::create_directories(root / "usr" / "games");
    const std::string games = (root / "usr" / "games").string() + "/";
    // This folder is not created, so the row for it rests on the path alone.
    const std::string own = (root / "own").string() + "/";

    struct Case {
        const char* what;
        std::string base;
        UserEnvironment env;
        std::string pictures;
    };
    // The fourth environment value is the text of user-dirs.dirs. With /home/u as home,
    // "$HOME/Bilder" becomes /home/u/Bilder/Pimbly/. Leading blanks and a missing last newline are
    // accepted, but a relative value, a missing closing quote or a longer key such as
    // XDG_PICTURES_DIR_OLD leads back to Pictures. Without a home, $HOME cannot be filled in and
    // the program folder is used, with no Pimbly/ added.
    const Case cases[] = {
        {"run from its own folder", own, {nullptr, nullptr, "/home/u", "XDG_PICTURES_DIR=\"/x/pics\"\n"}, own},
        {"installed, no user-dirs.dirs", games, {nullptr, nullptr, "/home/u"}, "/home/u/Pictures/Pimbly/"},
        {"installed, $HOME in user-dirs.dirs", games,
         {nullptr, nullptr, "/home/u", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"},
         "/home/u/Bilder/Pimbly/"},
        {"installed, absolute path", games, {nullptr, nullptr, "/home/u", "  XDG_PICTURES_DIR=\"/x/pics\""},
         "/x/pics/Pimbly/"},
        {"installed, relative value ignored", games, {nullptr, nullptr, "/home/u", "XDG_PICTURES_DIR=\"pics\"\n"},
         "/home/u/Pictures/Pimbly/"},
        {"installed, unterminated value ignored", games, {nullptr, nullptr, "/home/u", "XDG_PICTURES_DIR=\"/x/pics"},
         "/home/u/Pictures/Pimbly/"},
        {"installed, only the pictures key counts", games,
         {nullptr, nullptr, "/home/u", "XDG_PICTURES_DIR_OLD=\"/x/old\"\nXDG_MUSIC_DIR=\"/x/music\"\n"},
         "/home/u/Pictures/Pimbly/"},
        {"installed without a home", games, {nullptr, nullptr, nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\""}, games},
    };
    for (const Case& k : cases)
        EXPECT_EQ(user_folders(k.base.c_str(), k.env).pictures, k.pictures) << k.what;
}

TEST(DatedFilePath, NamesTheLocalTimeAndNeverAFileAlreadyThere)
{
    const fs::path dir = make_temp_dir("dated-name");
    // The name uses local time, so the zone is fixed first; otherwise the expected hour would
    // depend on the machine. `tzset` makes the new value take effect.
    setenv("TZ", "UTC", 1);
    tzset();
    const time_t when = 1797691500;  // 2026-12-19 14:45:00 UTC
    const std::string first = dated_file_path(dir.string(), "pimbly", ".png", when);
    EXPECT_EQ(first, (dir / "pimbly-20261219-144500.png").string());
    // The file has to exist before the next call, since a name counts as taken when a file is
    // there. Numbering then starts at 2, the first file carrying no number.
    write_file(first, {1});
    const std::string second = dated_file_path(dir.string(), "pimbly", ".png", when);
    EXPECT_EQ(second, (dir / "pimbly-20261219-144500-2.png").string());
    write_file(second, {1});
    EXPECT_EQ(dated_file_path(dir.string(), "pimbly", ".png", when), (dir / "pimbly-20261219-144500-3.png").string());
    // Another prefix and extension at the same second is a free name, so it gets no number.
    EXPECT_EQ(dated_file_path(dir.string(), "movie", ".pmv", when), (dir / "movie-20261219-144500.pmv").string());
}

} // namespace
