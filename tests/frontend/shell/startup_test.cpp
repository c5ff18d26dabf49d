#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "frontend/shell/startup.h"
#include "frontend/state/settings.h"
#include "tests/support/installed_copy.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/write_faults.h"

namespace fs = std::filesystem;

namespace {

const std::string WHICH_DUMP =
    "Pimbly needs the dump of your own Pimbly cartridge (the US/EU release, mapper 4) as an .nes file.\n";
const std::string COPY_AGAIN = "The copy may have been cut short: copy the cartridge dump again.\n";

const char* const UNKNOWN_REVISION = "note: unknown ROM revision, widescreen spawn patch skipped\n";

std::vector<uint8_t> valid_rom()
{
    RomSpec spec;
    auto image = build_rom(spec);
    set_vectors(image, spec, 0xE000);
    return image;
}

// Each way a ROM can fail has its own words, naming the file, and says what
// to do; the text goes to standard error and, with a window, into a box.
TEST(Startup, RomFailuresNameTheFileSayWhatIsWrongAndExitWith1)
{
    fs::path dir = make_temp_dir("rom-failures");
    auto short_by_one = valid_rom();
    short_by_one.pop_back();
    auto no_signature = valid_rom();
    no_signature[3] = 0x1B;
    RomSpec chr_ram;
    chr_ram.chr_banks = 0;
    RomSpec mmc1;
    mmc1.mapper = 1;
    RomSpec no_prg;
    no_prg.prg_banks = 0;
    auto nes2_short = valid_rom();
    nes2_short[7] |= 0x08; // NES 2.0, with a PRG size extension the file does not have
    nes2_short[9] = 0x01;
    const std::string cut_short = "it holds less than its header says, or no CHR ROM.\n" + COPY_AGAIN;
    const struct {
        const char* name;
        std::vector<uint8_t> image;
        std::string err;
    } files[] = {
        {"tiny.nes", {'N', 'E', 'S'}, "it isn't an NES ROM.\n" + WHICH_DUMP},
        {"random.bin", {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0}, "it isn't an NES ROM.\n" + WHICH_DUMP},
        {"nosig.nes", no_signature, "it isn't an NES ROM.\n" + WHICH_DUMP},
        {"empty.nes", {}, "the file is empty.\n" + COPY_AGAIN},
        {"short.nes", short_by_one, cut_short},
        {"chrram.nes", build_rom(chr_ram), cut_short},
        {"nes2.nes", nes2_short, cut_short},
        {"mmc1.nes", build_rom(mmc1), "it is for another cartridge board, not MMC3 (mapper 4).\n" + WHICH_DUMP},
        {"noprg.nes", build_rom(no_prg), "the emulation core would not run it.\n" + WHICH_DUMP},
    };
    for (const auto& k : files) {
        write_file(dir / k.name, k.image);
        ProgramRun run = run_pimbly({"--rom", k.name}, dir);
        EXPECT_EQ(run.exit_code, 1) << k.name;
        EXPECT_EQ(run.err, "Couldn't load " + std::string(k.name) + ": " + k.err) << k.name;
        EXPECT_EQ(run.out, "") << k.name;
    }
    // Neither a missing file nor anything that is no regular file is read:
    // a pipe would wait for a writer for ever.
    fs::create_directory(dir / "folder.nes");
    ASSERT_EQ(mkfifo((dir / "pipe.nes").c_str(), 0600), 0);
    const struct {
        const char* path;
        std::string err;
    } places[] = {
        {"absent.nes", "there is no such file.\nCheck the name, or put your Pimbly ROM there.\n"},
        {"folder.nes", "it is a folder, not a file.\nName the ROM file inside it.\n"},
        {"pipe.nes", "it is not a regular file (a pipe or a device).\nName the ROM file itself.\n"},
        {"/dev/zero", "it is not a regular file (a pipe or a device).\nName the ROM file itself.\n"},
    };
    for (const auto& k : places) {
        ProgramRun run = run_pimbly({"--rom", k.path}, dir);
        EXPECT_EQ(run.exit_code, 1) << k.path;
        EXPECT_EQ(run.err, "Couldn't load " + std::string(k.path) + ": " + k.err);
    }
}

TEST(Startup, ValidImagesLoad)
{
    fs::path dir = make_temp_dir("valid");
    write_file(dir / "exact.nes", valid_rom());
    RomSpec with_trainer;
    with_trainer.trainer = true;
    write_file(dir / "trainer.nes", build_rom(with_trainer));
    for (const char* name : {"exact.nes", "trainer.nes"}) {
        for (bool bare : {false, true}) {
            std::vector<std::string> args = bare ? std::vector<std::string>{name}
                                                 : std::vector<std::string>{"--rom", name};
            args.insert(args.end(), {"--screenshot", "shot.bmp"});
            ProgramRun run = run_pimbly(args, dir);
            EXPECT_EQ(run.exit_code, 0) << name << " bare=" << bare;
            EXPECT_EQ(run.err, UNKNOWN_REVISION) << name;
        }
    }
}

TEST(Startup, UsageTextNamesEveryKeyOfThePlayer)
{
    const std::string usage = usage_text();
    for (const char* key : {"R (hold) rewind", "Tab (hold) fast-forward", "F1 screen shape", "F2 upscale filter",
                            "F3 TV effect", "F4 debug overlay", "F5/F9", "F11 fullscreen", "Esc = menu", "P pause",
                            ". (period) one frame", "F7 record a movie", "F8 input display", "--record FILE",
                            "--play FILE", "F fast-forward on/off", "1-9 choose the save slot", "- and = volume",
                            "M mute", "Keyboard setup", "--pixels square|tv", "--integer-scale", "--window-scale N",
                            "--fast-forward x2|x4|max"})
        EXPECT_NE(usage.find(key), std::string::npos) << key;
}

// The lines built from the settings' names read as they always have.
TEST(Startup, UsageTextListsTheNamedValuesAndTheirDefaults)
{
    const std::string usage = usage_text();
    EXPECT_EQ(usage.find("pimbly --rom pimbly.nes [options]\n"
                         "  --aspect 4:3|16:9|16:10|21:9   (default 16:9)\n"
                         "  --filter none|scale2x|scale3x|scale4x|scale6x (default scale2x)\n"
                         "  --sharp | --smooth             final stretch"),
              0u);
    EXPECT_NE(usage.find("\n  --runahead N   show the picture N frames ahead (0-2), so it answers the buttons sooner\n"),
              std::string::npos);
}

// A wrong command line says what is wrong with it, then shows the usage.
TEST(Startup, UsageErrorsSayWhichArgumentThenPrintTheUsageText)
{
    fs::path dir = make_temp_dir("usage");
    write_file(dir / "a.nes", valid_rom());
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--rom"}, "The option --rom needs a value after it\n"},
        {{"a.nes", "--window-scale"}, "The option --window-scale needs a value after it\n"},
        {{"a.nes", "a.nes"}, "One ROM at a time: a.nes is a second one\n"},
        {{"a.nes", "--bogus"}, "Unknown option: --bogus\n"},
        {{"-x"}, "Unknown option: -x\n"},
        {{"--rom", "a.nes", "b.nes"}, "One ROM at a time: b.nes is a second one\n"},
        {{"a.nes", "--play"}, "The option --play needs a value after it\n"},
        {{"a.nes", "--play", "m.pmv", "--record", "n.pmv"}, "--play and --record can't be used together\n"},
    };
    for (const auto& k : cases) {
        ProgramRun run = run_pimbly(k.args, dir);
        EXPECT_EQ(run.exit_code, 1) << k.args.back();
        EXPECT_EQ(run.out, usage_text()) << k.args.back();
        EXPECT_EQ(run.err, k.err) << k.args.back();
    }
}

// Asking for help or the version is no mistake: either answers and ends with
// 0 wherever it stands, before any ROM is looked for.
TEST(Startup, HelpAndVersionAnswerAndExitWith0)
{
    fs::path dir = make_temp_dir("help");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"--crt", "--help"},
                                                 {"--rom", "missing.nes", "--help"}}) {
        ProgramRun run = run_pimbly(args, dir);
        EXPECT_EQ(run.exit_code, 0) << args.back();
        EXPECT_EQ(run.out, usage_text()) << args.back();
        EXPECT_EQ(run.err, "") << args.back();
    }
    ProgramRun version = run_pimbly({"--version"}, dir);
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "pimbly " PMB_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(Startup, RomIsFoundInTheWorkingDirectoryOrAbove)
{
    fs::path top = make_temp_dir("discovery");
    fs::path deep = top / "one" / "two";
    fs::create_directories(deep / "three");
    write_file(top / "pimbly.nes", valid_rom());
    // From two folders down the ROM at the top is "../../pimbly.nes".
    ProgramRun found = run_pimbly({"--screenshot", "shot.bmp"}, deep);
    EXPECT_EQ(found.exit_code, 0);
    EXPECT_EQ(found.err, UNKNOWN_REVISION);

    // Nothing anywhere: where to put the ROM, and the demo cartridge that
    // sits beside this build's program to try the player on.
    ProgramRun lost = run_pimbly({}, deep / "three");
    EXPECT_EQ(lost.exit_code, 1);
    EXPECT_EQ(lost.err,
              "Couldn't find pimbly.nes.\n"
              "Put your Pimbly ROM next to the program (or one folder up), or run: pimbly --rom "
              "path/to/pimbly.nes\n"
              "Or try the player on its demo cartridge: pimbly --rom " PMB_BUILD_DIR "/demo/pimbly-demo.nes\n");
    EXPECT_EQ(lost.out, usage_text());
    // A copy of the program with no demo beside it still names the demo.
    fs::create_directory(deep / "three" / "copy");
    fs::copy_file(PMB_PROGRAM, deep / "three" / "copy" / "pimbly");
    ProgramRun alone = run_pimbly({}, deep / "three", {}, deep / "three" / "copy" / "pimbly");
    EXPECT_NE(alone.err.find("\nOr try the player on its demo cartridge, pimbly-demo.nes, built from demo/ with the "
                             "player.\n"),
              std::string::npos)
        << alone.err;
}

// The player's own copy in `folder`, whose path is what it takes for its files' folder.
fs::path program_in(const fs::path& folder)
{
    fs::create_directories(folder);
    std::error_code other_disk;
    fs::create_hard_link(PMB_PROGRAM, folder / "pimbly", other_disk);
    if (other_disk)
        fs::copy_file(PMB_PROGRAM, folder / "pimbly");
    return folder / "pimbly";
}

// A folder whose path, with its separator, is `length` characters long.
fs::path folder_of_length(const fs::path& top, size_t length)
{
    return top / long_path(length - top.string().size() - 2, "");
}

TEST(Startup, AProgramFolderIsUsedWholeOrRefusedNeverCut)
{
    fs::path top = make_temp_dir("long-program");
    fs::create_directories(top / "run");
    write_file(top / "game.nes", valid_rom());

    // The longest folder that fits: the cartridge beside the program is found
    // and the slot saved beside it, though neither path fits the folder's size.
    const fs::path fits = folder_of_length(top, FOLDER_SIZE - 1);
    ASSERT_EQ(fits.string().size() + 1, FOLDER_SIZE - 1);
    const fs::path beside = program_in(fits);
    write_file(fits / "pimbly.nes", valid_rom());
    ProgramRun found = run_pimbly({"--screenshot", "shot.bmp"}, top / "run", {"PMB_SAVE=1"}, beside);
    EXPECT_EQ(found.exit_code, 0) << found.err;
    EXPECT_TRUE(fs::is_regular_file(fits / "saves" / "slot1.state"));

    // One character more would be cut into another folder: refused, writing nothing.
    const fs::path too_long = folder_of_length(top, FOLDER_SIZE);
    const fs::path program = program_in(too_long);
    const std::set<fs::path> before = tree_of(top);
    ProgramRun refused = run_pimbly({"--rom", (top / "game.nes").string(), "--screenshot", "shot.bmp"}, top / "run",
                                    {"PMB_SAVE=1"}, program);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("Pimbly can't keep its files in " + too_long.string() + "/: its path is 1024 "
                               "characters long, and at most 1023 fit. Move pimbly to a folder with a shorter path."),
              std::string::npos)
        << refused.err;
    for (const fs::path& path : tree_of(top))
        EXPECT_TRUE(before.count(path)) << "written: " << path.lexically_relative(top);
}

// A run killed while saving leaves its temporary behind; the next run tidies
// the folders it writes, the config folder and saves/, of old ones.
TEST(Startup, LeftOverTemporariesAreRemovedAtStart)
{
    fs::path top = make_temp_dir("left-over");
    const fs::path folder = top / "program";
    const fs::path program = program_in(folder);
    fs::create_directories(folder / "saves");
    write_file(top / "game.nes", valid_rom());
    for (const fs::path& path : {folder / ".pimbly-Cfg123", folder / "saves" / ".pimbly-Slot12",
                                 folder / "saves" / ".pimbly-Fresh1", folder / "saves" / "kept.txt"}) {
        write_file(path, {1});
        if (path.filename() != ".pimbly-Fresh1")
            make_old(path);
    }
    ProgramRun run = run_pimbly({"--rom", "game.nes", "--screenshot", "shot.bmp"}, top, {}, program);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_FALSE(fs::exists(folder / ".pimbly-Cfg123"));
    EXPECT_EQ(names_in(folder / "saves"), (std::set<std::string>{".pimbly-Fresh1", "kept.txt"}));

    // So does a headless run in the save folder it is given.
    fs::create_directories(top / "states" / "saves");
    write_file(top / "states" / "saves" / ".pimbly-State1", {1});
    make_old(top / "states" / "saves" / ".pimbly-State1");
    run = run_pimbly({"--rom", "game.nes", "--screenshot", "shot.bmp"}, top, {"PMB_STATEDIR=states"}, program);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::is_empty(top / "states" / "saves"));
}

} // namespace

TEST(Startup, RunAheadOptionTakesZeroToTwoAndIgnoresOtherValues)
{
    const Settings kept = settings;
    struct Case {
        const char* value;
        int32_t expected;
    };
    for (Case k : {Case{"2", 2}, Case{"0", 0}, Case{"3", 1}, Case{"-1", 1}}) {
        settings.runahead = 1;
        char* argv[] = {const_cast<char*>("pimbly"), const_cast<char*>("--runahead"), const_cast<char*>(k.value)};
        StartOptions options;
        std::string problem;
        EXPECT_EQ(parse_command_line(3, argv, options, problem), CommandLine::run) << k.value;
        EXPECT_EQ(settings.runahead, k.expected) << k.value;
    }
    settings = kept;
}

// The toast of an installed copy passing over a bad cartridge names the file
// as the user knows it, short enough for the toast in the usual place.
TEST(Startup, DemoInsteadToastNamesTheFileFromTheHomeFolder)
{
    const char* kept = getenv("HOME");
    const std::string home = kept ? kept : "";
    const struct {
        const char* home;
        const char* path;
        const char* toast;
    } cases[] = {
        {"/home/ann", "/home/ann/.local/share/pimbly/pimbly.nes", "Demo - couldn't use ~/.local/share/pimbly/pimbly.nes"},
        {"/home/ann", "/home/anna/pimbly.nes", "Demo - couldn't use /home/anna/pimbly.nes"},
        {"/", "/data/pimbly/pimbly.nes", "Demo - couldn't use /data/pimbly/pimbly.nes"},
    };
    for (const auto& k : cases) {
        setenv("HOME", k.home, 1);
        EXPECT_EQ(demo_instead_toast(k.path), k.toast);
    }
    EXPECT_LE(std::strlen(cases[0].toast), 63u);
    if (kept)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}
