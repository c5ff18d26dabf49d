#include "frontend/state/user_folders.h"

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
    const std::string games = usr + "/games/", bin = usr + "/bin/", build = usr + "/build/";
    const std::string bare = (root / "bare" / "games").string() + "/";
    const std::string share = usr + "/share/pimbly/";

    struct Case {
        const char* what;
        std::string base;
        UserEnvironment env;
        bool installed;
        std::string config, data, user_data;
    };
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
        EXPECT_EQ(f.shared, k.installed ? share : "") << k.what;
    }
}

} // namespace
