// The menu's Open cartridge and Recent pages on a folder the test builds:
// what a folder lists and in which order, and each kind of entry opened with
// the menu's keys, as a player walks them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/apu.h"
#include "core/console.h"
#include "core/process_state.h"
#include "frontend/shell/console_start.h"
#include "frontend/shell/rom_file.h"
#include "frontend/state/counted_frames.h"
#include "frontend/state/folder_listing.h"
#include "frontend/state/movie.h"
#include "frontend/state/recent_files.h"
#include "frontend/state/save_state.h"
#include "frontend/state/settings.h"
#include "frontend/ui/file_page.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/text.h"
#include "frontend/ui/toast.h"
#include "tests/frontend/running_cartridge.h"
#include "tests/frontend/state_fixture.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/test_game.h"
#include "render/wide_frame.h"

namespace fs = std::filesystem;

namespace {

// Counted from the end of the main page: the items after them are the pages.
const int OPEN_ITEM = MAIN_ITEMS - 8, RECENT_ITEM = MAIN_ITEMS - 7;

// In `dir`/games: two folders and a hidden one, two cartridges (one of them
// spelled in capitals), a movie of the running game, a cartridge name that
// leads nowhere, a text file, and a hidden cartridge; an empty home beside it.
class FilePages : public RunningCartridge {
protected:
    fs::path home;
    std::vector<uint8_t> rom = counting_game_rom();

    void SetUp() override
    {
        RunningCartridge::SetUp();
        const char* old_home = std::getenv("HOME");
        saved_home_ = old_home ? old_home : "";
        home = dir / "home";
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        fs::create_directories(dir / "games" / "zeta");
        fs::create_directories(dir / "games" / "Alpha");
        fs::create_directories(dir / "games" / ".cache");
        write_file(dir / "games" / "b_game.nes", rom);
        write_file(dir / "games" / "A_first.NES", rom);
        write_file(dir / "games" / "Alpha" / "inner.nes", rom);
        write_file(dir / "games" / "notes.txt", {'h', 'i'});
        write_file(dir / "games" / ".secret.nes", rom);
        fs::create_symlink(dir / "nowhere.nes", dir / "games" / "gone.nes");

        run_noted_frames(10);
        start_recording((dir / "games" / "run.pmv").c_str(), false);
        for (int i = 0; i < 5; ++i) {
            run_counted_frame();
            machine.audio.apu.sample_count = 0;
        }
        ASSERT_TRUE(stop_recording());
        menu_state = MenuState{};
        file_page = FilePage{};
    }

    void TearDown() override
    {
        end_movie_before_load();
        menu_state = MenuState{};
        file_page = FilePage{};
        setenv("HOME", saved_home_.c_str(), 1);
        RunningCartridge::TearDown();
    }

    void press(SDL_Keycode key)
    {
        EffectFlags effects;
        menu_key(key, effects);
    }

    // Opens the menu on a main-page item and takes it.
    void take_main_item(int item)
    {
        menu_open();
        for (int i = 0; i < item; ++i)
            press(SDLK_DOWN);
        press(SDLK_RETURN);
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const FolderEntry& e : file_page.entries)
            out.push_back(entry_text(e));
        return out;
    }

    // Moves the cursor onto the line that reads `text` with Down presses.
    void go_to_line(const std::string& text)
    {
        const std::vector<std::string> shown = lines();
        for (size_t guard = 0; guard <= shown.size() && lines()[size_t(file_page.cursor)] != text; ++guard)
            press(SDLK_DOWN);
        ASSERT_EQ(lines()[size_t(file_page.cursor)], text);
    }

private:
    std::string saved_home_;
};

TEST_F(FilePages, AFolderListsItsFoldersThenItsCartridgesAndMoviesByName)
{
    const std::string games = (dir / "games").string();
    struct Case {
        const char* what;
        std::string home, last;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> contents = {"Alpha/", "zeta/", "A_first.NES", "b_game.nes", "gone.nes",
                                               "run.pmv"};
    auto with = [&](std::vector<std::string> first) {
        first.insert(first.end(), contents.begin(), contents.end());
        return first;
    };
    const Case cases[] = {
        {"no home, no last folder", "", "", with({".."})},
        {"home and the last folder elsewhere", home.string(), (dir / "games" / "zeta").string(),
         with({"..", "Home folder", "Last folder used"})},
        {"the last folder is this one", home.string(), games + "/", with({"..", "Home folder"})},
        {"a home that is gone", (dir / "absent").string(), "", with({".."})},
    };
    for (const Case& k : cases) {
        const FolderListing listing = list_folder(games, k.home, k.last);
        EXPECT_TRUE(listing.readable) << k.what;
        std::vector<std::string> shown;
        for (const FolderEntry& e : listing.entries)
            shown.push_back(entry_text(e));
        EXPECT_EQ(shown, k.lines) << k.what;
    }
    const FolderListing root = list_folder("/", "", "");
    ASSERT_TRUE(root.readable);
    EXPECT_TRUE(root.entries.empty() || root.entries[0].kind != EntryKind::up) << "nothing above the root";
    EXPECT_FALSE(list_folder((dir / "absent").string(), "", "").readable);
    const FolderListing up = list_folder(games, "", "");
    EXPECT_EQ(up.entries[0].path, dir.string());

    // Case counts only where the names are otherwise the same.
    EXPECT_TRUE(listed_before("alpha", "Beta"));
    EXPECT_TRUE(listed_before("Game", "game"));
    EXPECT_TRUE(listed_before("game", "game2"));
    EXPECT_FALSE(listed_before("b", "A"));
}

// Open cartridge starts in the last folder used, walks into a folder and back
// up, refuses a cartridge that cannot be read with a toast, plays a movie and
// opens a cartridge, each noted first in the Recent list.
TEST_F(FilePages, OpenCartridgeWalksFoldersAndOpensWhatItLists)
{
    ASSERT_TRUE(set_folder(settings.last_folder, (dir / "games").c_str()));
    take_main_item(OPEN_ITEM);
    ASSERT_EQ(menu_state.page, PAGE_FILES);
    EXPECT_EQ(file_page.folder, (dir / "games").string());
    EXPECT_EQ(lines()[1], "Home folder");

    go_to_line("Alpha/");
    press(SDLK_RETURN);
    EXPECT_EQ(file_page.folder, (dir / "games" / "Alpha").string());
    EXPECT_EQ(lines(), (std::vector<std::string>{"..", "Home folder", "Last folder used", "inner.nes"}));
    press(SDLK_LEFT);
    EXPECT_EQ(file_page.folder, (dir / "games").string());
    EXPECT_EQ(lines()[size_t(file_page.cursor)], "Alpha/") << "back up, on the folder it came from";

    // A folder gone since it was listed: refused, the listing as it was.
    fs::remove(dir / "games" / "zeta");
    go_to_line("zeta/");
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Couldn't read that folder");
    EXPECT_EQ(file_page.folder, (dir / "games").string());

    // A name that leads nowhere: refused, the game and the page as they were.
    const Console* running = console;
    const std::vector<uint8_t> before = console_record(console);
    go_to_line("gone.nes");
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Not a Pimbly cartridge");
    EXPECT_TRUE(menu_is_open());
    EXPECT_EQ(menu_state.page, PAGE_FILES);
    EXPECT_EQ(console, running);
    EXPECT_EQ(console_record(console), before);
    EXPECT_EQ(recent_count(settings), 0);

    // Right enters folders only; on a file it does nothing.
    go_to_line("run.pmv");
    press(SDLK_RIGHT);
    EXPECT_EQ(movie_mode(), MovieMode::off);
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Playing movie");
    EXPECT_FALSE(menu_is_open());
    EXPECT_EQ(movie_mode(), MovieMode::playing);

    take_main_item(OPEN_ITEM);
    go_to_line("A_first.NES");
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Cartridge loaded - Movie ended");
    EXPECT_FALSE(menu_is_open());
    EXPECT_NE(console, running);
    EXPECT_LT(console->cycles, 100u) << "a game from power-on";

    EXPECT_STREQ(settings.recent[0], (dir / "games" / "A_first.NES").c_str());
    EXPECT_STREQ(settings.recent[1], (dir / "games" / "run.pmv").c_str());
    EXPECT_STREQ(settings.last_folder, (dir / "games").c_str());
    const std::string file = read_text(dir / "pimbly.cfg");
    EXPECT_NE(file.find("\nfolder=" + (dir / "games").string() + "\nrecent=" + (dir / "games" / "A_first.NES").string() +
                        "\nrecent=" + (dir / "games" / "run.pmv").string() + "\n"),
              std::string::npos)
        << file;
}

// Without a last folder, or with one gone, the page starts at home.
TEST_F(FilePages, OpenCartridgeStartsAtHomeWithoutALastFolder)
{
    for (const fs::path& last : {fs::path(), dir / "removed"}) {
        ASSERT_TRUE(set_folder(settings.last_folder, last.c_str()));
        take_main_item(OPEN_ITEM);
        EXPECT_EQ(file_page.folder, home.string()) << last;
        EXPECT_EQ(lines(), std::vector<std::string>{".."}) << "an empty home: only the way up";
    }
}

// The Recent list, latest first; a file gone since is refused like any other.
TEST_F(FilePages, RecentOpensTheFilesOpenedLast)
{
    take_main_item(RECENT_ITEM);
    ASSERT_EQ(menu_state.page, PAGE_RECENT);
    EXPECT_TRUE(file_page.entries.empty());
    press(SDLK_RETURN);
    EXPECT_EQ(menu_state.page, PAGE_RECENT) << "nothing to open";
    press(SDLK_ESCAPE);
    EXPECT_EQ(menu_state.page, PAGE_MAIN);

    note_opened(settings, (dir / "games" / "Alpha" / "inner.nes").c_str());
    note_opened(settings, (dir / "games" / "run.pmv").c_str());
    note_opened(settings, (dir / "games" / "gone.nes").c_str());
    take_main_item(RECENT_ITEM);
    EXPECT_EQ(lines(), (std::vector<std::string>{"gone.nes", "run.pmv", "inner.nes"}));
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Not a Pimbly cartridge");
    EXPECT_EQ(menu_state.page, PAGE_RECENT);
    press(SDLK_UP);
    EXPECT_EQ(lines()[size_t(file_page.cursor)], "inner.nes") << "Up from the first goes round to the last";
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Cartridge loaded");
    EXPECT_FALSE(menu_is_open());
    EXPECT_STREQ(settings.recent[0], (dir / "games" / "Alpha" / "inner.nes").c_str());
    EXPECT_EQ(recent_count(settings), 3);
}

TEST(RecentFiles, LatestFirstFiveAtMostEachOnce)
{
    Settings s;
    for (const char* path : {"/a/1.nes", "/a/2.nes", "/b/3.pmv", "/a/4.nes", "/a/5.nes", "/c/6.nes"})
        note_opened(s, path);
    EXPECT_EQ(recent_count(s), RECENT_COUNT);
    EXPECT_STREQ(s.recent[0], "/c/6.nes");
    EXPECT_STREQ(s.recent[4], "/a/2.nes");
    EXPECT_STREQ(s.last_folder, "/c");
    // Opened again, a file moves to the front and is not kept twice.
    note_opened(s, "/b/3.pmv");
    const char* const order[] = {"/b/3.pmv", "/c/6.nes", "/a/5.nes", "/a/4.nes", "/a/2.nes"};
    for (int i = 0; i < RECENT_COUNT; ++i)
        EXPECT_STREQ(s.recent[i], order[i]) << i;
    // Paths are kept absolute and plain; one the settings file cannot keep changes nothing.
    note_opened(s, "/b/./x/../7.nes");
    EXPECT_STREQ(s.recent[0], "/b/7.nes");
    const Settings kept = s;
    note_opened(s, ("/" + std::string(PATH_TEXT_SIZE, 'x') + ".nes").c_str());
    note_opened(s, "/line\nbreak.nes");
    for (int i = 0; i < RECENT_COUNT; ++i)
        EXPECT_STREQ(s.recent[i], kept.recent[i]) << i;
    EXPECT_STREQ(s.last_folder, "/b");
}

} // namespace

namespace {

// Thirty entries, one name far longer than any picture is wide, at each
// aspect with the cursor near the end: everything inside the page's panel,
// the line under the cursor in view on its bar, long names cut at the
// panel's edge, characters beyond the font shown as "?".
TEST(FilePageDrawing, LinesStayInsideThePanelAndFollowTheCursor)
{
    std::vector<uint8_t> chr(0x9800, 0);
    for (int ch = 1; ch < 128; ++ch)
        if (const int at = font_offset(char(ch)); at >= 0)
            std::memset(&chr[size_t(at)], 0xFF, 16);
    const RomImage saved_rom = rom_image;
    rom_image = RomImage{};
    rom_image.chr = chr.data();
    rom_image.chr_size = chr.size();
    const MenuState saved_menu = menu_state;
    menu_state = MenuState{};
    menu_state.open = true;
    menu_state.page = PAGE_FILES;

    file_page = FilePage{};
    file_page.folder = "/" + std::string(300, 'f');
    file_page.entries.push_back({EntryKind::up, "", "/"});
    file_page.entries.push_back({EntryKind::cartridge, std::string(200, 'L') + ".nes", "/x"});
    for (int i = 0; i < 28; ++i)
        file_page.entries.push_back({EntryKind::folder, "folder" + std::to_string(i), "/x"});
    EXPECT_EQ(entry_text({EntryKind::movie, "caf\xc3\xa9\x01.pmv", "/x"}), "caf??.pmv");

    constexpr uint32_t BEHIND = 0x804020, DIMMED = 0x2D160B;
    for (int width : {256, 432, 560}) {
        wide_frame.width = width;
        for (int cursor : {1, 29}) {
            file_page.cursor = cursor;
            std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), BEHIND);
            draw_menu();
            auto at = [&](int x, int y) { return wide_frame.pixels[y * width + x]; };
            const std::string where = std::to_string(width) + " cursor " + std::to_string(cursor);
            int outside = 0;
            for (int y = 0; y < WIDE_HEIGHT; ++y)
                for (int x = 0; x < width; ++x)
                    outside += (x < 4 || x > width - 5 || y < FILE_PANEL.top || y > FILE_PANEL.bottom) &&
                               at(x, y) != DIMMED;
            EXPECT_EQ(outside, 0) << where;
            // The line under the cursor sits on its bar in view.
            const int y = FILE_FIRST_ROW + FILE_PITCH * (cursor - file_page.first);
            EXPECT_LT(cursor - file_page.first, FILE_ROWS) << where;
            EXPECT_EQ(at(width - 19, y), COLOUR_BAR) << where;
            EXPECT_EQ(at(width - 16, FILE_FIRST_ROW + FILE_PITCH * FILE_ROWS - 2), cursor > 20 ? COLOUR_HINT : COLOUR_PANEL)
                << where << ": the thumb at the track's end only with the last lines in view";
            EXPECT_EQ(at(16, y), COLOUR_SELECTED) << where;
            // Text ends twelve columns or more before the picture's edge.
            int text_near_edge = 0;
            for (int row = 0; row < WIDE_HEIGHT; ++row)
                for (int x = width - 12; x < width; ++x)
                    text_near_edge += at(x, row) == COLOUR_ITEM || at(x, row) == COLOUR_SELECTED ||
                                      at(x, row) == COLOUR_HINT;
            EXPECT_EQ(text_near_edge, 0) << where;
        }
    }
    menu_state = saved_menu;
    file_page = FilePage{};
    rom_image = saved_rom;
}

} // namespace
