/*
 * Runs a game in the fixture's console, saves, loads or rewinds it, and compares byte copies of
 * the state taken before and after. The usual path is to run some frames, keep what record()
 * returns, move the machine on so that it differs, restore, and compare with the copy. Refusals
 * are tested the other way round: the copy is taken just before the attempt and must still match
 * after it. The slot tests also edit or cut the slot file between save and load, while the rewind
 * tests count frames, because a snapshot is taken only after every second one. The tests share the
 * fixture's machine, settings and folder.
 */
#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/mixer.h"
#include "core/mapper.h"
#include "frontend/ui/toast.h"
#include "tests/frontend/state_fixture.h"
#include "tests/support/write_faults.h"

namespace fs = std::filesystem;

namespace {

using SaveState = StateFixture;
using Rewind = StateFixture;

// The audio unit's sound state: channels, DMC and frame sequencer, without
// the output filter and the process addresses.
std::vector<uint8_t> sound_state()
{
    // Relies on the channel, DMC and sequencer fields standing before cycle in ApuState: a sound
    // field placed after cycle would drop out of the comparison unnoticed.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&machine.audio.apu);
    return {bytes, bytes + offsetof(ApuState, cycle)};
}

std::vector<uint8_t> whole_apu()
{
    // Takes in the addresses and the sample count as well, so a refused load that so much as
    // resets the output buffer is noticed.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&machine.audio.apu);
    return {bytes, bytes + sizeof machine.audio.apu};
}

// Stores the low byte first, as the file's size word is read: 84561 is 0x14A51 and becomes 51 4A
// 01 00. There is no bounds check, so at + 4 must not pass the end of the file.
void put_u32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = uint8_t(value >> (8 * i));
}

TEST_F(SaveState, RoundTripRestoresTheMachineAndTheFramesAfterItRunAlike)
{
    run(30);
    ASSERT_TRUE(save_slot(2));
    const std::vector<uint8_t> at_save = record();
    const std::vector<uint8_t> ram(c->ram, c->ram + sizeof c->ram);
    const std::vector<uint8_t> cart_ram(c->map.mmc3.prg_ram, c->map.mmc3.prg_ram + PRG_RAM_SIZE);
    const std::vector<uint8_t> picture(c->index_frame, c->index_frame + sizeof c->index_frame);
    // Cartridge RAM full of zeros would match after a load that never restored it, so some byte
    // must be non-zero for the later comparison to mean anything.
    ASSERT_NE(std::count(cart_ram.begin(), cart_ram.end(), 0), PRG_RAM_SIZE) << "the game writes cartridge RAM";

    run(40);
    const std::vector<uint8_t> straight_on = record();
    const std::vector<uint8_t> straight_sound = sound_state();
    // Proves that 40 frames changed the state; otherwise a load that did nothing would pass.
    ASSERT_NE(straight_on, at_save);

    ASSERT_EQ(SlotLoad::loaded, load_slot(2));
    EXPECT_EQ(std::vector<uint8_t>(c->ram, c->ram + sizeof c->ram), ram);
    EXPECT_EQ(std::vector<uint8_t>(c->map.mmc3.prg_ram, c->map.mmc3.prg_ram + PRG_RAM_SIZE), cart_ram);
    EXPECT_EQ(std::vector<uint8_t>(c->index_frame, c->index_frame + sizeof c->index_frame), picture);
    EXPECT_EQ(record(), at_save);
    // The ROM pointer must lead to the image in this process, and the audio clock must agree with
    // the console's. Samples waiting from before the load are dropped.
    EXPECT_EQ(c->rom, image.data());
    EXPECT_EQ(machine.audio.apu.cycle, c->cycles);
    EXPECT_EQ(machine.audio.apu.sample_count, 0);

    // The same 40 frames again, now from the loaded state: anything that steers the game or the
    // sound but was not restored shows up as a difference from the first run.
    run(40);
    EXPECT_EQ(record(), straight_on);
    EXPECT_EQ(sound_state(), straight_sound);
}

TEST_F(SaveState, FileIsTagSizeRecordAndAudioAndSavingAgainOverwritesIt)
{
    EXPECT_FALSE(fs::exists(dir / "saves"));
    run(10);
    ASSERT_TRUE(save_slot(1));
    run(10);
    ASSERT_TRUE(save_slot(1));
    // Taken after the second save, so the comparison with the file fails if the first save's
    // contents are still there.
    const std::vector<uint8_t> at_second_save = record();

    std::vector<uint8_t> file = read_bytes(slot_file(1));
    ASSERT_EQ(file.size(), STATE_FILE_SIZE);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "PMBS1");
    // The size word follows the five tag characters, at offsets 5 to 8, low byte first.
    EXPECT_EQ(file[5] | file[6] << 8 | file[7] << 16 | file[8] << 24, 84560);
    EXPECT_TRUE(std::equal(at_second_save.begin(), at_second_save.end(), file.begin() + STATE_RECORD_AT));
    ApuState stored;
    std::memcpy(&stored, file.data() + STATE_APU_AT, sizeof stored);
    EXPECT_EQ(stored.cycle, c->cycles);
    EXPECT_EQ(stored.music_volume, 256);
}

TEST_F(SaveState, SlotsOutsideOneToNineAndUnwritablePlacesAreRefused)
{
    run(2);
    for (int n : {0, 10, -1}) {
        EXPECT_FALSE(save_slot(n)) << n;
        EXPECT_EQ(SlotLoad::empty, load_slot(n)) << n;
    }
    // Both outcomes are accepted: a refused save may leave no folder or an empty one, but no file.
    EXPECT_TRUE(!fs::exists(dir / "saves") || fs::is_empty(dir / "saves"));

    // A saves folder that cannot be made: a file stands where a folder on its path should be.
    write_file(dir / "blocker", {});
    snprintf(settings.base_path, sizeof settings.base_path, "%s/blocker/", dir.string().c_str());
    settings.slot = 4;
    save_current_slot();
    EXPECT_STREQ(current_toast(), "Couldn't save slot 4");
    // Loading from the same unusable path is reported as an empty slot, not as an error of its
    // own.
    load_current_slot();
    EXPECT_STREQ(current_toast(), "Slot 4 is empty");

    // A missing folder on the way is made, as an installed copy's data folder is on its first save.
    snprintf(settings.base_path, sizeof settings.base_path, "%s/data/pimbly/", dir.string().c_str());
    save_current_slot();
    EXPECT_STREQ(current_toast(), "Saved to slot 4");
    EXPECT_EQ(fs::file_size(dir / "data" / "pimbly" / "saves" / "slot4.state"), STATE_FILE_SIZE);

    snprintf(settings.base_path, sizeof settings.base_path, "%s/", dir.string().c_str());
    save_current_slot();
    EXPECT_STREQ(current_toast(), "Saved to slot 4");
    load_current_slot();
    EXPECT_STREQ(current_toast(), "Loaded slot 4");
}

// EXPECT_EXIT runs its block in a child process, so the file size limit and the failed save end
// with the child while the parent's console goes on. The toast is printed to stderr because that
// is the stream the macro matches against its pattern. The folder is shared, so the parent can
// check afterwards what the failed write left on disk.
TEST_F(SaveState, WriteFailingPartWayKeepsTheOldSlotFileAndSaysSo)
{
    settings.slot = 4;
    run(10);
    ASSERT_TRUE(save_slot(4));
    const std::vector<uint8_t> old = read_bytes(slot_file(4));
    run(10);
    // A disk that fills up half-way through the record.
    EXPECT_EXIT(
        {
            limit_file_size(40000);
            save_current_slot();
            fprintf(stderr, "toast: %s\n", current_toast());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "toast: Couldn't save slot 4\n");
    EXPECT_EQ(read_bytes(slot_file(4)), old);
    // A partly written file under another name would show here as a second entry.
    EXPECT_EQ(names_in(dir / "saves"), std::set<std::string>{"slot4.state"});
}

TEST_F(SaveState, DamagedFilesAreRefusedWithTheGameUnchanged)
{
    run(20);
    ASSERT_TRUE(save_slot(3));
    const std::vector<uint8_t> valid = read_bytes(slot_file(3));
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // Each damaged copy differs from the valid file in one respect, so a refusal can be put down
    // to that. Offset 4 is the last tag character, and the size word at offset 5 is set one above
    // the accepted 84560, then to zero.
    std::vector<uint8_t> wrong_tag = valid;
    wrong_tag[4] = '2';
    std::vector<uint8_t> size_84561 = valid;
    put_u32(size_84561, 5, 84561);
    std::vector<uint8_t> size_zero = valid;
    put_u32(size_zero, 5, 0);
    const Case cases[] = {
        {"wrong tag", wrong_tag},
        {"size word 84561", size_84561},
        {"size word 0", size_zero},
        {"empty", {}},
        {"cut in the tag", {valid.begin(), valid.begin() + 3}},
        {"cut in the size word", {valid.begin(), valid.begin() + 7}},
        {"cut inside the record", {valid.begin(), valid.begin() + STATE_RECORD_AT + 40000}},
        {"cut one byte short of the record", {valid.begin(), valid.begin() + STATE_APU_AT - 1}},
    };
    settings.slot = 3;
    for (const Case& k : cases) {
        // Moves the game away from the saved state, so that a load which wrongly succeeded, or
        // stopped half-way, would change the record.
        run(3);
        const std::vector<uint8_t> before = record();
        const std::vector<uint8_t> audio_before = whole_apu();
        write_file(slot_file(3), k.file);
        load_current_slot();
        EXPECT_STREQ(current_toast(), "Slot 3 is empty") << k.what;
        EXPECT_EQ(record(), before) << k.what;
        EXPECT_EQ(whole_apu(), audio_before) << k.what;
    }
    // The name must be free before mkfifo below, which fails if the path exists.
    fs::remove(slot_file(3));
    run(1);
    const std::vector<uint8_t> before = record();
    EXPECT_EQ(SlotLoad::empty, load_slot(3)) << "missing file";
    EXPECT_EQ(record(), before);
    // A pipe would wait for a writer for ever; it is no slot file.
    ASSERT_EQ(mkfifo(slot_file(3).c_str(), 0600), 0);
    EXPECT_EQ(SlotLoad::empty, load_slot(3)) << "pipe";
    EXPECT_EQ(record(), before);
}

// A slot belongs to the cartridge it was saved on; a file written before
// slots carried a mark loads on any cartridge.
TEST_F(SaveState, SlotFromAnotherCartridgeIsRefusedAndUnmarkedFilesLoadAnywhere)
{
    rom_image.mark = 0x1234ABCD;
    settings.slot = 2;
    run(10);
    ASSERT_TRUE(save_slot(2));
    const std::vector<uint8_t> at_save = record();
    const std::vector<uint8_t> marked = read_bytes(slot_file(2));
    ASSERT_EQ(marked.size(), STATE_FILE_SIZE);
    // The mark is the last part of the file, so cutting there gives the older layout with the
    // audio part still whole.
    const std::vector<uint8_t> unmarked(marked.begin(), marked.begin() + STATE_MARK_AT);

    struct Case {
        const char* what;
        uint32_t running_mark;
        // A reference, so marked and unmarked must outlive the cases that name them.
        const std::vector<uint8_t>& file;
        const char* toast;
    };
    const Case cases[] = {
        {"another cartridge", 0x1234ABCE, marked, "Slot 2 is from another cartridge"},
        {"its own cartridge", 0x1234ABCD, marked, "Loaded slot 2"},
        {"no mark, another cartridge", 0x99, unmarked, "Loaded slot 2"},
    };
    for (const Case& k : cases) {
        run(10);
        // Changing the mark stands for inserting another cartridge; the console itself goes on
        // running. The first case differs from the saved mark by one, so a near match must be
        // refused too.
        rom_image.mark = k.running_mark;
        write_file(slot_file(2), k.file);
        const std::vector<uint8_t> before = record();
        const std::vector<uint8_t> audio_before = whole_apu();
        load_current_slot();
        EXPECT_STREQ(current_toast(), k.toast) << k.what;
        // The expected toast decides which state is right: the saved one after a load, the one
        // from just before the attempt after a refusal.
        const bool loaded = std::string(k.toast) == "Loaded slot 2";
        EXPECT_EQ(record(), loaded ? at_save : before) << k.what;
        if (!loaded) {
            EXPECT_EQ(whole_apu(), audio_before) << k.what;
        }
    }
}

TEST_F(SaveState, FileCutInsideTheAudioPartLoadsTheConsoleAndRestartsTheAudio)
{
    run(20);
    ASSERT_TRUE(save_slot(5));
    const std::vector<uint8_t> at_save = record();
    // With a silent channel, the zero length counter expected after the load would prove nothing.
    ASSERT_NE(machine.audio.apu.pulse1.length_counter, 0) << "the tone plays";
    std::vector<uint8_t> file = read_bytes(slot_file(5));
    // Keeps 300 bytes of the audio part. The console record before it is complete, so the load
    // succeeds, but the partial audio must not be used.
    file.resize(STATE_APU_AT + 300);
    write_file(slot_file(5), file);
    run(20);

    ASSERT_EQ(SlotLoad::loaded, load_slot(5));
    EXPECT_EQ(record(), at_save);
    EXPECT_EQ(machine.audio.apu.pulse1.enabled, 0);
    EXPECT_EQ(machine.audio.apu.pulse1.length_counter, 0);
    EXPECT_EQ(machine.audio.apu.dmc_rate, 428);
    // The restarted unit takes over the console's cycle count instead of beginning at zero, and
    // the buffer, its capacity and the DMC reader are connected again so that it can run on.
    EXPECT_EQ(machine.audio.apu.cycle, c->cycles);
    EXPECT_EQ(machine.audio.apu.sample_buffer, machine.audio.output);
    EXPECT_EQ(machine.audio.apu.sample_capacity, OUTPUT_CAPACITY);
    EXPECT_TRUE(machine.audio.apu.dmc_reader);
    run(5); // and the unit runs on from there
    EXPECT_EQ(machine.audio.apu.cycle, c->cycles);
}

TEST_F(SaveState, MusicPlaysAtTheVolumeSetWhenLoadingNotWhenSaving)
{
    // One file is loaded at two volumes, so a difference in loudness can only come from the
    // setting at load time. The peak is the largest absolute sample in the last five of ten
    // frames.
    run(20);
    ASSERT_TRUE(save_slot(6));
    auto peak_after_load = [&](int music) {
        settings.music = music;
        EXPECT_EQ(SlotLoad::loaded, load_slot(6));
        int peak = 0;
        for (int f = 0; f < 10; ++f) {
            run_game_frame(machine, cheats);
            if (f >= 5) // past the filters' settling
                for (int i = 0; i < machine.audio.apu.sample_count; ++i)
                    peak = std::max(peak, std::abs(int{machine.audio.apu.sample_buffer[i]}));
            // Empties the buffer after each frame, so that samples already measured, or still from
            // the settling frames, are not counted again.
            machine.audio.apu.sample_count = 0;
        }
        return peak;
    };
    const int at_20 = peak_after_load(20);
    EXPECT_EQ(machine.audio.apu.music_volume, gain_from_setting(20));
    const int at_100 = peak_after_load(100);
    EXPECT_EQ(machine.audio.apu.music_volume, 256);
    // Silence would pass the ratio check below, so the quiet run must be audible. The louder peak
    // must then be more than three times as high: 1000 at setting 20 calls for over 3000 at 100.
    ASSERT_GT(at_20, 0);
    EXPECT_LT(at_20 * 3, at_100);
}

TEST_F(SaveState, CartridgeGeometryIsTheLiveConsolesWhateverTheFileSays)
{
    run(10);
    ASSERT_TRUE(save_slot(7));
    std::vector<uint8_t> file = read_bytes(slot_file(7));
    // This local hides record() for the rest of the test, which is why the state is compared
    // through a copy of the Console.
    const size_t record = STATE_RECORD_AT;
    put_u32(file, record + offsetof(Console, prg_offset), 0x7FFFFFF0);
    put_u32(file, record + offsetof(Console, chr_offset), 0xFFFFFFFF);
    put_u32(file, record + offsetof(Console, prg_banks), 200);
    put_u32(file, record + offsetof(Console, chr_banks), 0);
    file[record + offsetof(Console, mapper)] = 1;
    // Bank registers and windows far beyond a 32 KiB ROM.
    for (int i = 0; i < 8; ++i)
        file[record + offsetof(Console, map) + offsetof(Mmc3State, bank) + i] = uint8_t(0xF0 + i);
    for (int i = 0; i < 12; ++i)
        put_u32(file, record + offsetof(Console, map) + offsetof(Mmc3State, chr_window) + 4 * i, 0x40000000u + i);
    file[record + offsetof(Console, map) + offsetof(Mmc3State, chr_is_ram)] = 1;
    write_file(slot_file(7), file);

    // No frame has run since the save, and the edits went to the file alone, so this copy holds
    // the true geometry.
    const Console before = *c;
    ASSERT_EQ(SlotLoad::loaded, load_slot(7));
    EXPECT_EQ(c->rom, before.rom);
    EXPECT_EQ(c->prg_offset, before.prg_offset);
    EXPECT_EQ(c->chr_offset, before.chr_offset);
    EXPECT_EQ(c->prg_banks, before.prg_banks);
    EXPECT_EQ(c->chr_banks, before.chr_banks);
    EXPECT_EQ(c->mapper, before.mapper);
    EXPECT_EQ(c->map.mmc3.chr_is_ram, 0) << "CHR ROM stays CHR ROM";
    // A window is a byte offset to an 8 KiB piece of PRG ROM, so the last valid one starts 8192
    // bytes before the end: with two 16 KiB banks, 32768 - 8192 = 24576.
    for (int32_t w : c->map.mmc3.prg_window) {
        EXPECT_GE(w, 0);
        EXPECT_LE(w, c->prg_banks * 16384 - 8192);
    }
    run(5); // reads through every window; the sanitizers watch them
}

TEST_F(Rewind, BeforeTheSecondFrameThereIsNothingToGoBackTo)
{
    run(1);
    const std::vector<uint8_t> before = record();
    // With no snapshot yet, stepping back does nothing and leaves the state as it is.
    rewind_step();
    EXPECT_EQ(rewind_count(), 0);
    EXPECT_EQ(record(), before);
    run(1);
    EXPECT_EQ(rewind_count(), 1);
}

TEST_F(Rewind, StepsGoBackTwoFramesEachAndStopAtTheOldestEntry)
{
    // Element 0 is an empty filler, so that after_frame[f] is the state after frame f.
    std::vector<std::vector<uint8_t>> after_frame(1);
    for (int f = 1; f <= 10; ++f) {
        run(1);
        after_frame.push_back(record());
    }
    ASSERT_EQ(rewind_count(), 5);
    // Snapshots exist for frames 2, 4, 6, 8 and 10. A step restores the newest and then drops it,
    // so the first one returns to frame 10 itself. The last entry is kept, which is why further
    // steps repeat frame 2 and the count ends at 1.
    for (int frame : {10, 8, 6, 4, 2, 2, 2}) {
        rewind_step();
        EXPECT_EQ(record(), after_frame[frame]) << frame;
        EXPECT_EQ(machine.audio.apu.cycle, c->cycles);
        EXPECT_EQ(machine.audio.apu.sample_count, 0);
    }
    EXPECT_EQ(rewind_count(), 1);
}

TEST_F(Rewind, ARingPastItsLengthKeepsTheLatest900Snapshots)
{
    // Snapshots are marked in RAM instead of run, which keeps the test quick.
    const int snapshots = REWIND_ENTRIES + 130;
    // The number of the snapshot is split over two bytes, since it passes 255. note_frame() is
    // called twice because the first call of each pair takes no snapshot.
    for (int i = 0; i < snapshots; ++i) {
        c->ram[0x700] = uint8_t(i);
        c->ram[0x701] = uint8_t(i >> 8);
        note_frame();
        note_frame();
    }
    ASSERT_EQ(rewind_count(), REWIND_ENTRIES);
    auto mark = [&] { return c->ram[0x700] | c->ram[0x701] << 8; };
    // With 900 entries, 1030 snapshots are marked 0 to 1029 and the first 130 are overwritten.
    // Stepping back therefore meets 1029 down to 130, across the point where the ring wraps.
    for (int expected = snapshots - 1; expected >= snapshots - REWIND_ENTRIES; --expected) {
        rewind_step();
        ASSERT_EQ(mark(), expected);
    }
    EXPECT_EQ(rewind_count(), 1);
    // Steps past the oldest entry must stay on it and not reach overwritten slots.
    for (int i = 0; i < 50; ++i)
        rewind_step();
    EXPECT_EQ(mark(), snapshots - REWIND_ENTRIES);
    EXPECT_EQ(rewind_count(), 1);
}

TEST_F(Rewind, PlayingOnAfterRewindOverwritesTheRewoundFuture)
{
    std::vector<std::vector<uint8_t>> after_frame(1);
    for (int f = 1; f <= 20; ++f) {
        run(1);
        after_frame.push_back(record());
    }
    // Twenty frames leave ten snapshots. The four steps restore frames 20, 18, 16 and 14 and drop
    // each, so six remain, the newest from frame 12.
    for (int i = 0; i < 4; ++i)
        rewind_step();
    ASSERT_EQ(record(), after_frame[14]);
    ASSERT_EQ(rewind_count(), 6);

    // A different future: a button held. One frame takes no snapshot, the second does.
    c->pad1_buttons = BUTTON_A;
    run(1);
    EXPECT_EQ(rewind_count(), 6);
    run(1);
    EXPECT_EQ(rewind_count(), 7);
    const std::vector<uint8_t> new_future = record();
    ASSERT_NE(new_future, after_frame[16]);

    rewind_step();
    EXPECT_EQ(record(), new_future);
    // Frame 14 was dropped when it was restored, so the entry below the new future is frame 12,
    // not 14.
    rewind_step();
    EXPECT_EQ(record(), after_frame[12]);
}

TEST_F(Rewind, EmptyingTheRingRestartsTheEverySecondFrameCount)
{
    // An odd number of frames leaves the count half-way to the next snapshot. Had emptying the
    // ring not restarted it, the single frame run below would already take one.
    run(5);
    empty_ring();
    EXPECT_EQ(rewind_count(), 0);
    const std::vector<uint8_t> before = record();
    rewind_step();
    EXPECT_EQ(record(), before);
    run(1);
    EXPECT_EQ(rewind_count(), 0);
    run(1);
    EXPECT_EQ(rewind_count(), 1);
}

TEST_F(Rewind, LoadingAStateLeavesTheRingAlone)
{
    run(10);
    ASSERT_TRUE(save_slot(8));
    run(10);
    const std::vector<uint8_t> after_20 = record();
    ASSERT_EQ(SlotLoad::loaded, load_slot(8));
    // Twenty frames gave ten snapshots, and the load neither adds nor removes any. The newest is
    // from frame 20, so one step back undoes the load.
    EXPECT_EQ(rewind_count(), 10);
    rewind_step();
    EXPECT_EQ(record(), after_20);
}

} // namespace
