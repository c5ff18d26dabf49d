// The player installed into a temporary prefix and run from there, headless:
// it starts its own demo cartridge, looks for the user's cartridge in the
// user's data folder, and writes nothing inside the prefix.
#include <gtest/gtest.h>

#include "tests/support/installed_copy.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;

namespace {

TEST(InstalledCopy, RunsTheInstalledDemoHeadlessAndFindsTheUsersCartridgeInTheirDataFolder)
{
    const fs::path dir = make_temp_dir("installed-headless");
    const fs::path prefix = dir / "prefix";
    const fs::path program = install_copy(prefix);
    ASSERT_FALSE(program.empty()) << read_text(dir / "prefix.log");
    for (const char* file : {"share/pimbly/pimbly-demo.nes", "share/applications/io.github.pimbly_player.Pimbly.desktop",
                             "share/metainfo/io.github.pimbly_player.Pimbly.metainfo.xml",
                             "share/icons/hicolor/256x256/apps/io.github.pimbly_player.Pimbly.png",
                             "share/icons/hicolor/scalable/apps/io.github.pimbly_player.Pimbly.svg",
                             "share/man/man6/pimbly.6.gz"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

    const fs::path work = dir / "work";
    fs::create_directories(work);
    write_file(work / "walk.txt", {'6', '0', '\n', '1', ' ', 'S', '\n', '6', '0', '\n'});
    const std::vector<std::string> env = {"HOME=" + (dir / "home").string(),
                                          "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                          "XDG_DATA_HOME=" + (dir / "data").string()};
    const std::set<fs::path> installed = tree_of(prefix);

    // No cartridge anywhere: the installed demo plays, exactly as the demo
    // cartridge of this build does.
    ProgramRun demo = run_pimbly({"--script", "walk.txt", "--screenshot", "demo.bmp"}, work, env, program);
    EXPECT_EQ(demo.exit_code, 0) << demo.err;
    EXPECT_NE(demo.out.find("saved"), std::string::npos) << demo.out;
    ProgramRun built = run_pimbly({"--rom", PMB_DEMO_ROM, "--script", "walk.txt", "--screenshot", "built.bmp"}, work,
                                  env);
    EXPECT_EQ(built.exit_code, 0) << built.err;
    EXPECT_EQ(read_text(work / "demo.bmp"), read_text(work / "built.bmp"));

    // A cartridge in the user's data folder comes before the demo; this one
    // is no cartridge, so the run says which file it passed over and plays
    // the demo after all.
    fs::create_directories(dir / "data" / "pimbly");
    write_file(dir / "data" / "pimbly" / "pimbly.nes", {'N', 'E', 'S'});
    ProgramRun users = run_pimbly({"--script", "walk.txt", "--screenshot", "users.bmp"}, work, env, program);
    EXPECT_EQ(users.exit_code, 0) << users.err;
    EXPECT_EQ(users.err.rfind("Couldn't load " + (dir / "data" / "pimbly" / "pimbly.nes").string() +
                                  ": it isn't an NES ROM.\n",
                              0),
              0u)
        << users.err;
    EXPECT_NE(users.err.find("\nPlaying the demo instead.\n"), std::string::npos) << users.err;
    EXPECT_EQ(read_text(work / "users.bmp"), read_text(work / "demo.bmp"));

    EXPECT_EQ(tree_of(prefix), installed);
}

} // namespace
