/*
 * Checks how the player starts, mostly by running the real program in fresh temporary folders and
 * comparing its exit code, output and written files with what is expected. The ROMs come from
 * valid_rom or build_rom, whole or spoilt in one respect. Where the program keeps its files
 * depends on the folder it lies in, so tests of that run a copy placed by program_in. The usage
 * and run-ahead tests call the player's functions in this process instead, and the latter must put
 * the global settings back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "frontend/shell/startup.h"
#include "frontend/state/settings.h"
#include "tests/support/installed_copy.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/write_faults.h"

namespace fs = std::filesystem;

namespace {

// Follows the specific message on standard error in each ROM failure below.
const char* const BAD_ROM_BOX = "That file isn't a usable Pimbly NES ROM (needs the US/EU cartridge dump, mapper 4).\n";

// Compared with the whole of standard error, so a good run of a built image must print this note
// and nothing more.
const char* const UNKNOWN_REVISION = "note: unknown ROM revision, widescreen spawn patch skipped\n";

// Returned by value, so a test can damage its image without touching another's.
std::vector<uint8_t> valid_rom()
{
    RomSpec spec;
    auto image = build_rom(spec);
    set_vectors(image, spec, 0xE000);
    return image;
}

TEST(Startup, RomFailuresGiveTheirMessagesAndExitCode1)
{
    fs::path dir = make_temp_dir("rom-failures");
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        std::string err;
    };
    // A single missing byte must be enough for the truncation message.
    auto short_by_one = valid_rom();
    short_by_one.pop_back();
    auto no_signature = valid_rom();
    // An iNES file starts with "NES" and 0x1A, so this spoils only the last byte of the signature.
    no_signature[3] = 0x1B;
    RomSpec chr_ram;
    // Zero CHR banks means CHR RAM in an iNES header; the player is expected to answer as it does
    // for a cut file.
    chr_ram.chr_banks = 0;
    RomSpec mmc1;
    mmc1.mapper = 1;
    RomSpec no_prg;
    no_prg.prg_banks = 0;
    auto nes2_short = valid_rom();
    nes2_short[7] |= 0x08; // NES 2.0, with a PRG size extension the file does not have
    // The low half of byte 9 sits above the eight bits of byte 4 in the PRG bank count, so 1 adds
    // 256 banks of 16 KB, 4 MB in all.
    nes2_short[9] = 0x01;
    const Case cases[] = {
        {"tiny.nes", {'N', 'E', 'S'}, "bad ROM: tiny.nes\n"},
        {"nosig.nes", no_signature, "bad ROM: nosig.nes\n"},
        {"short.nes", short_by_one, "ROM truncated\n"},
        {"chrram.nes", build_rom(chr_ram), "ROM truncated\n"},
        {"nes2.nes", nes2_short, "ROM truncated\n"},
        {"mmc1.nes", build_rom(mmc1), "expected an MMC3 (mapper 4) Pimbly ROM\n"},
        {"noprg.nes", build_rom(no_prg), "emulator core rejected the ROM\n"},
    };
    for (const Case& k : cases) {
        write_file(dir / k.name, k.image);
        // The name is relative to the working folder because the message repeats it as given,
        // without the temporary folder's path.
        ProgramRun run = run_pimbly({"--rom", k.name}, dir);
        EXPECT_EQ(run.exit_code, 1) << k.name;
        // Without a display the box text follows on standard error.
        EXPECT_EQ(run.err, k.err + BAD_ROM_BOX) << k.name;
        EXPECT_EQ(run.out, "") << k.name;
    }
    // Neither a missing file nor anything that is no regular file is read:
    // a pipe would wait for a writer for ever.
    fs::create_directory(dir / "folder.nes");
    // Asserted because a pipe that was never made would give the same message as a missing file,
    // and the case would pass without testing anything.
    ASSERT_EQ(mkfifo((dir / "pipe.nes").c_str(), 0600), 0);
    // /dev/zero has no end, so reading it whole would never finish.
    for (const char* path : {"absent.nes", "folder.nes", "pipe.nes", "/dev/zero"}) {
        ProgramRun run = run_pimbly({"--rom", path}, dir);
        EXPECT_EQ(run.exit_code, 1) << path;
        EXPECT_EQ(run.err, "bad ROM: " + std::string(path) + "\n" + BAD_ROM_BOX);
    }
}

TEST(Startup, ValidImagesLoad)
{
    fs::path dir = make_temp_dir("valid");
    write_file(dir / "exact.nes", valid_rom());
    RomSpec with_trainer;
    // A trainer is 512 bytes between the header and the PRG data, which the loader has to allow
    // for when it works out sizes and offsets.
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
    // Position 0 pins these lines to the very start of the text, not just somewhere in it.
    EXPECT_EQ(usage.find("pimbly --rom pimbly.nes [options]\n"
                         "  --aspect 4:3|16:9|16:10|21:9   (default 16:9)\n"
                         "  --filter none|scale2x|scale3x|scale4x|scale6x (default scale2x)\n"
                         "  --sharp | --smooth             final stretch"),
              0u);
    EXPECT_NE(usage.find("\n  --runahead N   show the picture N frames ahead (0-2), so it answers the buttons sooner\n"),
              std::string::npos);
}

TEST(Startup, UsageErrorsPrintTheUsageText)
{
    fs::path dir = make_temp_dir("usage");
    // A good ROM, so a failure below can only come from the arguments.
    write_file(dir / "a.nes", valid_rom());
    // Options lacking their value, a second ROM, unknown options, and playing together with
    // recording. The movie m.pmv doesn't exist, yet standard error must stay empty: the clash is
    // refused before the file is missed.
    const std::vector<std::string> cases[] = {
        {"--rom"},
        {"a.nes", "--window-scale"},
        {"a.nes", "a.nes"},
        {"a.nes", "--bogus"},
        {"-x"},
        {"--rom", "a.nes", "b.nes"},
        {"a.nes", "--play"},
        {"a.nes", "--play", "m.pmv", "--record", "n.pmv"},
    };
    for (const auto& args : cases) {
        ProgramRun run = run_pimbly(args, dir);
        EXPECT_EQ(run.exit_code, 1) << args.back();
        EXPECT_EQ(run.out, usage_text()) << args.back();
        EXPECT_EQ(run.err, "") << args.back();
    }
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

    // From here the ROM is three folders up, one more than the search goes. The test also needs no
    // pimbly.nes beside the program being run, as that place is searched too.
    ProgramRun lost = run_pimbly({}, deep / "three");
    EXPECT_EQ(lost.exit_code, 1);
    EXPECT_EQ(lost.err,
              "Couldn't find pimbly.nes.\n"
              "Put your Pimbly ROM next to the program (or one folder up), or run: pimbly --rom "
              "path\\to\\pimbly.nes\n");
    EXPECT_EQ(lost.out, usage_text());
}

// The player's own copy in `folder`, whose path is what it takes for its files' folder.
fs::path program_in(const fs::path& folder)
{
    fs::create_directories(folder);
    std::error_code other_disk;
    // The link saves copying the program for each test, but shares its content with the original,
    // so nothing may write to it. Any failure to link, not only another disk, leads to the copy.
    fs::create_hard_link(PMB_PROGRAM, folder / "pimbly", other_disk);
    if (other_disk)
        fs::copy_file(PMB_PROGRAM, folder / "pimbly");
    return folder / "pimbly";
}

// A folder whose path, with its separator, is `length` characters long.
fs::path folder_of_length(const fs::path& top, size_t length)
{
    // The 2 is for the separators after top and at the end. For length 1023 and a top of 30
    // characters, 991 are left: 30 + 1 + 991 + 1 = 1023. The subtraction is unsigned, so top must
    // be shorter than length - 2.
    return top / long_path(length - top.string().size() - 2, "");
}

TEST(Startup, AProgramFolderIsUsedWholeOrRefusedNeverCut)
{
    fs::path top = make_temp_dir("long-program");
    fs::create_directories(top / "run");
    // Not called pimbly.nes, or the search upwards from top / "run" would find it and the first
    // run would prove nothing about the folder beside the program.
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
    // Taken after the program is in place, so that whatever is new afterwards was written by the
    // refused run.
    const std::set<fs::path> before = tree_of(top);
    // The ROM is named by its full path, so the refusal can't be due to a cartridge not found.
    ProgramRun refused = run_pimbly({"--rom", (top / "game.nes").string(), "--screenshot", "shot.bmp"}, top / "run",
                                    {"PMB_SAVE=1"}, program);
    EXPECT_EQ(refused.exit_code, 1);
    // The 1024 counts the closing slash, and both numbers are written out, so they have to change
    // along with FOLDER_SIZE.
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
        // kept.txt is made old as well: age alone must not get a file removed, nor the temporary's
        // name alone, as .pimbly-Fresh1 shows.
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
    // PMB_STATEDIR is relative to the working folder, and it is the saves folder inside it that
    // gets tidied.
    run = run_pimbly({"--rom", "game.nes", "--screenshot", "shot.bmp"}, top, {"PMB_STATEDIR=states"}, program);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::is_empty(top / "states" / "saves"));
}

} // namespace

TEST(Startup, RunAheadOptionTakesZeroToTwoAndIgnoresOtherValues)
{
    // parse_command_line writes straight into the global settings, so they are copied here and
    // restored at the end. The checks are EXPECTs, which don't leave the function early.
    const Settings kept = settings;
    struct Case {
        const char* value;
        int32_t expected;
    };
    // Values out of range leave the setting alone rather than being clamped: from 1, "3" gives 1
    // and not 2, and "-1" gives 1 and not 0.
    for (Case k : {Case{"2", 2}, Case{"0", 0}, Case{"3", 1}, Case{"-1", 1}}) {
        settings.runahead = 1;
        // argv isn't const, but these are string literals, so the parser must not write into them.
        char* argv[] = {const_cast<char*>("pimbly"), const_cast<char*>("--runahead"), const_cast<char*>(k.value)};
        StartOptions options;
        // A bad number is still a valid command line, unlike an unknown option, which ends in the
        // usage text.
        EXPECT_TRUE(parse_command_line(3, argv, options)) << k.value;
        EXPECT_EQ(settings.runahead, k.expected) << k.value;
    }
    settings = kept;
}
