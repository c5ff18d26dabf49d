/*
 * Exercises reading and writing of the settings text file through the global `settings` record,
 * which both `load_settings` and `save_settings` work on. The fixture points `config_path` at a
 * temporary directory; a test then writes a file there or changes fields, calls load or save, and
 * checks the record or the text on disk. Because the record is shared, resetting it also clears
 * `config_path`, so that path has to be filled in again before the next load or save. The tests
 * cover value checks, line splitting, path lists, the exact output text and saves that fail. The
 * last test checks the name lookups without a file.
 */
#include "frontend/state/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/ui/toast.h"
#include "tests/support/deadline.h"
#include "tests/support/write_faults.h"

namespace {

// Each test gets the built-in defaults and its own empty directory as base path.
class SettingsFile : public ::testing::Test {
protected:
    // Holds the directory without a trailing slash, while `config_path` carries one; `path()` adds
    // its own.
    std::string dir;

    void SetUp() override
    {
        // `mkdtemp` replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        char templ[] = "/tmp/pimbly_settings_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        settings = Settings{};
        // This comes after the reset, which would otherwise wipe the path and send loads and saves
        // somewhere else.
        std::snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.c_str());
    }

    void TearDown() override
    {
        // The entry goes first because `rmdir` refuses a directory that still has something in it.
        // `std::remove` also takes away a pipe that a test put under this name.
        std::remove(path().c_str());
        rmdir(dir.c_str());
        settings = Settings{};
    }

    std::string path() const { return dir + "/pimbly.cfg"; }

    // Writes the bytes by count and in binary mode, so zero bytes and "\r\n" reach the disk
    // unchanged. A failed ASSERT here marks the test as failed but returns from this helper alone;
    // the test body goes on.
    void write_file(const std::string& content) const
    {
        FILE* f = std::fopen(path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    // Gives an empty string for a file that cannot be opened as well as for one with no content.
    std::string read_file() const
    {
        std::string out;
        FILE* f = std::fopen(path().c_str(), "rb");
        if (!f) return out;
        char buf[256];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
        return out;
    }

    // Without an argument the count is 1, so the null in `argv[1]` is not part of the command
    // line.
    void load(const char* arg = nullptr)
    {
        const char* argv[] = {"pimbly", arg};
        load_settings(arg ? 2 : 1, argv);
    }
};

// One row of the table: file text, the field to look at and its value after loading. The pointer
// to member lets the same loop check different `int32_t` fields.
struct LineCase {
    const char* content;
    int32_t Settings::*field;
    int32_t expected;
};

TEST_F(SettingsFile, EachLineIsValidatedForItsKey)
{
    // Numbers out of range are treated in different ways. Volumes and the window size are pulled
    // to the nearest bound (250 gives 100, window size 9 gives 6), while slot, scanlines, colours
    // and runahead fall back to a fixed value: slot=10 gives 1, not 9. Switches turn any nonzero
    // number shown here into 1. Text that is no number reads as 0, so volume=loud gives 0 and not
    // the default 80. Pad buttons keep numbers such as 99 or -3, but a key code outside SDL's
    // range leaves the default key.
    const LineCase cases[] = {
        {"aspect=16:10\n", &Settings::aspect, ASPECT_16_10},
        {"aspect=21:9\n", &Settings::aspect, ASPECT_21_9},
        {"aspect=16:9 \n", &Settings::aspect, ASPECT_16_9},        // value ends at the blank
        {"aspect=4:3 trailing\n", &Settings::aspect, ASPECT_4_3},
        {"aspect = 4:3\n", &Settings::aspect, ASPECT_16_9},        // key "aspect " matches nothing
        {" aspect=4:3\n", &Settings::aspect, ASPECT_16_9},         // leading blank is part of the key
        {"ASPECT=4:3\n", &Settings::aspect, ASPECT_16_9},          // keys are case-sensitive
        {"aspect=5:4\n", &Settings::aspect, ASPECT_16_9},
        {"aspect=\n", &Settings::aspect, ASPECT_16_9},
        {"filter=scale6x\n", &Settings::filter, FILTER_SCALE6X},
        {"filter=none\n", &Settings::filter, FILTER_NONE},
        {"filter=nearest\n", &Settings::filter, FILTER_SCALE2X},   // only the command line knows "nearest"
        {"filter=Scale3x\n", &Settings::filter, FILTER_SCALE2X},
        {"volume=250\n", &Settings::volume, 100},
        {"volume=-5\n", &Settings::volume, 0},
        {"volume=loud\n", &Settings::volume, 0},
        {"volume=42abc\n", &Settings::volume, 42},
        {"music=55\n", &Settings::music, 55},
        {"sfx=101\n", &Settings::sfx, 100},
        {"slot=0\n", &Settings::slot, 1},
        {"slot=10\n", &Settings::slot, 1},
        {"slot=9\n", &Settings::slot, 9},
        {"scanlines=3\n", &Settings::scanlines, 0},
        {"scanlines=2\n", &Settings::scanlines, 2},
        {"colours=-1\n", &Settings::colours, 0},
        {"colours=1\n", &Settings::colours, 1},
        {"pad_menu=99\n", &Settings::pad_menu, 99},
        {"pad_jump=-3\n", &Settings::pad_jump, -3},
        {"sharp=0\n", &Settings::sharp, 0},
        {"stereo=7\n", &Settings::stereo, 1},
        {"extras=x\n", &Settings::extras, 0},
        {"fullscreen=-2\n", &Settings::fullscreen, 1},
        {"noflicker=1\n", &Settings::noflicker, 1},
        {"runahead=2\n", &Settings::runahead, 2},
        {"runahead=3\n", &Settings::runahead, 0},
        {"runahead=-1\n", &Settings::runahead, 0},
        {"runahead=soon\n", &Settings::runahead, 0},
        {"focuspause=0\n", &Settings::focus_pause, 0},
        {"focuspause=5\n", &Settings::focus_pause, 1},
        {"volume=10\n", &Settings::focus_pause, 1},                      // on unless the file says off
        {"volume=10\n", &Settings::runahead, 0},                         // a file without the line
        {"volume=10\nvolume=20\nvolume=30\n", &Settings::volume, 30},   // last one wins
        {"aspect=4:3\naspect=bad\n", &Settings::aspect, ASPECT_4_3},     // last valid one wins
        {"volume=33", &Settings::volume, 33},                            // no final newline
        {"volume=33\r\n", &Settings::volume, 33},
        {"bogus=1\nvolume=12\n", &Settings::volume, 12},
        {"pixelshape=tv\n", &Settings::pixel_shape, PIXELS_TV},
        {"pixelshape=TV\n", &Settings::pixel_shape, PIXELS_SQUARE},   // names are exact
        {"pixelshape=1\n", &Settings::pixel_shape, PIXELS_SQUARE},    // and never numbers
        {"integerscale=1\n", &Settings::integer_scale, 1},
        {"integerscale=9\n", &Settings::integer_scale, 1},
        {"windowsize=5\n", &Settings::window_scale, 5},
        {"windowsize=9\n", &Settings::window_scale, 6},
        {"windowsize=0\n", &Settings::window_scale, 1},
        {"fastforward=max\n", &Settings::fast_forward, FAST_MAX},
        {"fastforward=x2\n", &Settings::fast_forward, FAST_X2},
        {"fastforward=x8\n", &Settings::fast_forward, FAST_X4},
        {"key_jump=4\n", &Settings::key_jump, SDL_SCANCODE_A},
        {"key_jump2=0\n", &Settings::key_jump2, 0},                  // no key
        {"key_jump=512\n", &Settings::key_jump, SDL_SCANCODE_X},     // beyond SDL's scancodes
        {"key_up=-1\n", &Settings::key_up, SDL_SCANCODE_UP},
    };
    for (const LineCase& c : cases) {
        // Starting each row from the defaults keeps a value loaded by one row from satisfying or
        // spoiling the next, since a rejected line leaves its field as it was.
        settings = Settings{};
        std::snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.c_str());
        write_file(c.content);
        load();
        EXPECT_EQ(settings.*c.field, c.expected) << "file: " << c.content;
    }
}

TEST_F(SettingsFile, UnknownFilterAloneLeavesEverythingAtDefaults)
{
    write_file("filter=scale5x\n");
    load();
    Settings defaults;
    // Takes the filter out of the byte comparison below; it has its own check on the next line.
    defaults.filter = settings.filter;
    EXPECT_EQ(settings.filter, FILTER_SCALE2X);
    // Compares the bytes of the members placed before `picture_width`. `config_path` differs
    // between the two records, so it has to stay outside that range for this to hold.
    EXPECT_EQ(std::memcmp(&settings, &defaults, offsetof(Settings, picture_width)), 0);
}

TEST_F(SettingsFile, MissingFileOrAPipeKeepsDefaults)
{
    // 61 differs from the default of 80, so the check shows that a load with nothing to read keeps
    // the values in memory instead of resetting them.
    settings.volume = 61;
    load();
    EXPECT_EQ(settings.volume, 61);
    // A pipe would hold start-up until something writes to it.
    ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
    load();
    EXPECT_EQ(settings.volume, 61);
}

TEST_F(SettingsFile, ScreenshotArgumentIgnoresAnExistingFile)
{
    write_file("aspect=4:3\nvolume=5\nfilter=none\n");
    // The screenshot argument sits behind another option and its value, so it has to be found
    // anywhere in the list and not just in first place.
    const char* argv[] = {"pimbly", "--rom", "x.nes", "--screenshot", "out.bmp"};
    load_settings(5, argv);
    EXPECT_EQ(settings.aspect, ASPECT_16_9);
    EXPECT_EQ(settings.volume, 80);
    EXPECT_EQ(settings.filter, FILTER_SCALE2X);

    // The same file is read when the argument is absent.
    load("--crt");
    // These values differ from the defaults checked above, so they can only have come from the
    // file.
    EXPECT_EQ(settings.aspect, ASPECT_4_3);
    EXPECT_EQ(settings.volume, 5);
}

TEST_F(SettingsFile, SaveWritesEveryLineInOrder)
{
    // The fields changed here show up in the text with their new values; the fields left alone pin
    // the defaults, for example volume for music at 100 and `key_jump` at 27.
    settings.aspect = ASPECT_21_9;
    settings.filter = FILTER_SCALE4X;
    settings.sharp = 0;
    settings.scanlines = TV_SCANLINES;
    settings.volume = 7;
    settings.slot = 3;
    settings.pad_menu = 99;
    settings.colours = 2;
    settings.extras = 0;
    settings.runahead = 2;
    save_settings();
    // The whole text is compared, so adding, renaming or moving a setting means changing this
    // string too. Aspect, filter, pixel shape and fast forward are written as names, the TV effect
    // as a number. No folder or recent lines appear because both are empty.
    EXPECT_EQ(read_file(),
              "aspect=21:9\nfilter=scale4x\nsharp=0\nscanlines=1\nfullscreen=0\nvolume=7\nmusic=100\nsfx=100\nslot=3\n"
              "pad_jump=0\npad_pickup=2\npad_start=6\npad_select=4\npad_menu=99\npad_rewind=9\nstereo=1\n"
              "colours=2\nnoflicker=0\nextras=0\nrunahead=2\ntimer=0\nghost=0\npixelshape=square\nintegerscale=0\nwindowsize=3\n"
              "fastforward=x4\n"
              "key_up=82\nkey_up2=0\nkey_down=81\nkey_down2=0\nkey_left=80\nkey_left2=0\nkey_right=79\nkey_right2=0\n"
              "key_jump=27\nkey_jump2=44\nkey_pickup=29\nkey_pickup2=224\nkey_start=40\nkey_start2=0\n"
              "key_select=42\nkey_select2=229\nkey_rewind=21\nkey_rewind2=0\nkey_fast=43\nkey_fast2=0\n"
              "key_fast_toggle=9\nkey_fast_toggle2=0\nfocuspause=1\n");
}

TEST_F(SettingsFile, SaveReplacesOldContentAndLoadsBackTheSameRecord)
{
    write_file("junk line that must go\nvolume=1\n");
    settings.aspect = ASPECT_4_3;
    settings.music = 12;
    // A negative button number has to survive the round trip, as pad values are not limited to
    // real buttons.
    settings.pad_rewind = -7;
    settings.runahead = 1;
    // The copy is taken before saving, so the comparison at the end is against what the player
    // set.
    Settings saved = settings;
    save_settings();
    EXPECT_EQ(read_file().find("junk"), std::string::npos);

    settings = Settings{};
    // The reset cleared the path, and the load needs it to find the file just written.
    std::memcpy(settings.config_path, saved.config_path, sizeof saved.config_path);
    load();
    EXPECT_EQ(std::memcmp(&settings, &saved, offsetof(Settings, picture_width)), 0);
}

// A change that cannot be saved stays for this run, and the player is told
// it will not last: a toast, and a line naming the file on standard error.
TEST_F(SettingsFile, UnwritableFileSaysSoAndKeepsTheChange)
{
    // A directory where the file should be cannot be opened for writing.
    ASSERT_EQ(mkdir(path().c_str(), 0700), 0);
    settings.volume = 13;
    // Clears any toast left from before, so the text checked below must come from this save.
    show_toast("", 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_settings());
    // The message is compared in full: it names the file with a single slash before its name and
    // gives the reason.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Couldn't save the settings to " + path() + ": it is a folder.\n");
    EXPECT_STREQ(current_toast(), "Couldn't save settings");
    EXPECT_EQ(settings.volume, 13);
    // The directory has to go before `write_file` can create a regular file under the same name.
    rmdir(path().c_str());

    // So does a folder that cannot be made because a file stands in its way.
    write_file("");
    // Here `pimbly.cfg` is a regular file used as a parent folder, so creating `sub` below it must
    // fail.
    std::snprintf(settings.config_path, sizeof settings.config_path, "%s/pimbly.cfg/sub/", dir.c_str());
    show_toast("", 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_settings());
    // Only the path and the colon are checked, because the reason after them is left open here.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("/pimbly.cfg/sub/pimbly.cfg: "), std::string::npos);
    EXPECT_STREQ(current_toast(), "Couldn't save settings");
    struct stat st;
    EXPECT_NE(stat((dir + "/pimbly.cfg/sub").c_str(), &st), 0);

    // And a saved change says nothing.
    std::snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.c_str());
    // Removes the empty file, so this save has to create a new one.
    std::remove(path().c_str());
    show_toast("", 0);
    EXPECT_TRUE(save_settings());
    EXPECT_STREQ(current_toast(), "");
}

// A pipe in the file's place would take the window's first setting change and
// wait for a reader; the save is refused and the pipe left as it was.
TEST_F(SettingsFile, APipeInPlaceOfTheFileIsNeitherWaitedOnNorReplaced)
{
    ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
    // Opening a pipe can block until the other end is opened. Running the save in a child turns
    // such a hang into `ended` being false instead of stopping the whole test run.
    const ChildEnd save = run_in_child([] {
        settings.volume = 13;
        save_settings();
        return 0;
    });
    EXPECT_TRUE(save.ended);
    const ChildEnd load = run_in_child([] {
        // A count of 0 with a null list means the arguments must not be touched. The volume check
        // relies on the 13 set in the first child not reaching this one.
        load_settings(0, nullptr);
        return settings.volume == Settings{}.volume ? 0 : 1;
    });
    EXPECT_TRUE(load.ended);
    EXPECT_EQ(load.exit_code, 0);
    struct stat st;
    ASSERT_EQ(stat(path().c_str(), &st), 0);
    // Still being a pipe proves the save did not put a regular file in its place.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// An installed copy's config folder does not exist before its first save.
TEST_F(SettingsFile, MissingFoldersAreMadeOnTheFirstSave)
{
    // Two levels are absent, `config` and `pimbly` inside it, so making just the last folder would
    // not be enough.
    std::snprintf(settings.config_path, sizeof settings.config_path, "%s/config/pimbly/", dir.c_str());
    settings.volume = 21;
    save_settings();
    std::ifstream f(dir + "/config/pimbly/pimbly.cfg");
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration. `read_file` cannot be used because it looks in `dir` itself.
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("volume=21\n"), std::string::npos) << text;
}

TEST_F(SettingsFile, WriteFailingPartWayKeepsTheOldFileAndTheChangeInMemory)
{
    // Puts a complete file of default settings in place, the one that has to survive the failed
    // save.
    save_settings();
    const std::string old = read_file();
    // The limit falls inside the file.
    ASSERT_GT(old.size(), 100u);
    // The statement runs in a child process, so the size limit ends with it. Exit code 0 stands
    // for both conditions at once: the save reported failure and the volume in memory is still 13.
    EXPECT_EXIT(
        {
            // The limit binds the captured standard error as well, so the
            // outcome leaves by the exit code.
            limit_file_size(100);
            settings.volume = 13;
            const bool saved = save_settings();
            _exit(!saved && settings.volume == 13 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(), old);
    // No partly written or temporary file may be left beside the old one.
    EXPECT_EQ(names_in(dir), std::set<std::string>{"pimbly.cfg"});
}

// Whatever the file holds, every field ends up within its range.
TEST_F(SettingsFile, AnyContentGivesValidSettings)
{
    std::string binary;
    // A fixed pattern, so a failure can be repeated: it starts 13, 252, 235. As 7919 is odd, 256
    // steps run through all byte values, zero, newline and '=' among them, and 4096 bytes repeat
    // that 16 times.
    for (int i = 0; i < 4096; i++) binary.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    std::string long_key(300, 'k');
    std::string long_value(300, '9');
    // The second entry gives its length because a plain literal would end at the embedded zero: 9
    // + 1 + 9 bytes plus the literal's terminator make 20. The others cover overlong keys and
    // values, numbers beyond 64 bits, lines without a key, and an empty file.
    const std::string contents[] = {
        binary,
        std::string("volume=50\0volume=7\n", 20),
        long_key + "=1\n",
        "volume=" + long_value + "\n",
        "slot=" + long_value,
        "volume=-99999999999999999999\nslot=99999999999999999999\nscanlines=4294967298\n",
        std::string(500, '=') + "\n=\n==\n=1\n",
        "aspect=" + std::string(200, 'a') + "\nfilter=" + std::string(200, 's') + "\n",
        "\n\n\n",
        "",
    };
    for (const std::string& content : contents) {
        settings = Settings{};
        std::snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.c_str());
        write_file(content);
        load();
        const Settings& s = settings;
        EXPECT_TRUE(s.aspect >= 0 && s.aspect <= 3);
        EXPECT_TRUE(s.filter >= 0 && s.filter <= 4);
        EXPECT_TRUE(s.scanlines >= 0 && s.scanlines <= 2);
        EXPECT_TRUE(s.colours >= 0 && s.colours <= 2);
        EXPECT_TRUE(s.slot >= 1 && s.slot <= 9);
        for (int32_t v : {s.volume, s.music, s.sfx}) EXPECT_TRUE(v >= 0 && v <= 100);
        for (int32_t v : {s.sharp, s.fullscreen, s.stereo, s.extras, s.noflicker, s.integer_scale})
            EXPECT_TRUE(v == 0 || v == 1);
        EXPECT_TRUE(s.pixel_shape >= 0 && s.pixel_shape < PIXEL_SHAPE_COUNT);
        EXPECT_TRUE(s.window_scale >= 1 && s.window_scale <= WINDOW_SCALE_MAX);
        EXPECT_TRUE(s.fast_forward >= 0 && s.fast_forward < FAST_SPEED_COUNT);
    }
}

TEST_F(SettingsFile, HugeNumbersSaturate)
{
    // Pad buttons have no narrower range, so they show the 32-bit limits themselves, while the
    // volume is then clamped to 100. The last number is 2^32, which would become 0 if its upper
    // bits were dropped; a result of 1 shows that it saturates first.
    write_file("pad_menu=99999999999999999999\npad_jump=-99999999999999999999\nvolume=99999999999\nsharp=4294967296\n");
    load();
    EXPECT_EQ(settings.pad_menu, INT32_MAX);
    EXPECT_EQ(settings.pad_jump, INT32_MIN);
    EXPECT_EQ(settings.volume, 100);
    EXPECT_EQ(settings.sharp, 1);
}

TEST_F(SettingsFile, LongLineTailIsItsOwnLine)
{
    // The first 127 characters are taken as one piece and what follows starts a new one, so
    // volume=44 is recognised although no newline stands before it.
    write_file(std::string(127, 'x') + "volume=44\n");
    load();
    EXPECT_EQ(settings.volume, 44);
}

// The last folder and the Recent list: a line each, read whole however long
// (up to the room a path has), spaces kept; anything the file could not have
// been given by the player is left out.
TEST_F(SettingsFile, PathLinesAreReadWholeAndCheckedLikeAnyOtherInput)
{
    const std::string spaced = "/home/fan/My Games/pimbly (US).nes";
    // One slash and `PATH_TEXT_SIZE - 2` letters leave exactly one byte for the terminator, the
    // longest path that fits. The next string is two characters longer and has to be dropped
    // whole, not cut short.
    const std::string longest = "/" + std::string(PATH_TEXT_SIZE - 2, 'p');
    const std::string too_long = "/" + std::string(PATH_TEXT_SIZE, 'p');
    write_file("folder=/home/fan/My Games\r\n"
               "recent=" + spaced + "\n"
               "recent=relative/game.nes\n"
               "recent=/with\ttab.nes\n"
               "recent=" + too_long + "\n"
               "recent=" + longest + "\n"
               "volume=44\n"
               "recent=" + spaced + "\n"
               "recent=/b.nes\nrecent=/c.pmv\nrecent=/d.nes\nrecent=/e.nes\n"
               "recent=/f.nes");
    load();
    EXPECT_STREQ(settings.last_folder, "/home/fan/My Games");
    // The list keeps file order. The relative path, the one with a tab, the overlong one and the
    // repeated first path are skipped; of the seven left, the first five fill the list, and /e.nes
    // and /f.nes find no room.
    const std::string expected[RECENT_COUNT] = {spaced, longest, "/b.nes", "/c.pmv", "/d.nes"};
    for (int i = 0; i < RECENT_COUNT; ++i)
        EXPECT_EQ(settings.recent[i], expected[i]) << i;
    EXPECT_EQ(settings.volume, 44) << "the line after a long one is a line of its own";

    // Written back after the settings' rows, in the same order, and read back the same.
    save_settings();
    const std::string text = read_file();
    // Finding this as one run of text proves that the folder follows the last setting directly and
    // that the carriage return was not kept.
    EXPECT_NE(text.find("focuspause=1\nfolder=/home/fan/My Games\nrecent=" + spaced + "\nrecent=" + longest + "\n"),
              std::string::npos);
    const Settings saved = settings;
    settings = Settings{};
    std::snprintf(settings.config_path, sizeof settings.config_path, "%s/", dir.c_str());
    load();
    EXPECT_EQ(std::memcmp(&settings, &saved, offsetof(Settings, picture_width)), 0);

    // Without the lines, nothing is written for them.
    settings.last_folder[0] = 0;
    for (char* entry : settings.recent)
        entry[0] = 0;
    save_settings();
    EXPECT_EQ(read_file().find("folder="), std::string::npos);
    EXPECT_EQ(read_file().find("recent="), std::string::npos);
}

TEST(SettingsNames, AspectAndFilterLookups)
{
    EXPECT_EQ(aspect_from_text("16:10"), ASPECT_16_10);
    // The lookup wants the exact text. The same value with a trailing blank works in the file
    // because the loader cuts it at the blank before looking it up.
    EXPECT_EQ(aspect_from_text("16:9 "), -1);
    EXPECT_EQ(filter_from_name("scale4x"), FILTER_SCALE4X);
    EXPECT_EQ(filter_from_name("nearest"), -1);
    // For 240 lines, 16:10 gives 384 and 21:9 gives 560 exactly, while 16:9 would give 426.7 and
    // is 432 here. 4:3 stays at 256, not 320.
    EXPECT_EQ(picture_width_for(ASPECT_4_3), 256);
    EXPECT_EQ(picture_width_for(ASPECT_16_9), 432);
    EXPECT_EQ(picture_width_for(ASPECT_16_10), 384);
    EXPECT_EQ(picture_width_for(ASPECT_21_9), 560);
}

} // namespace
