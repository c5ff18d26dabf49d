#include "frontend/state/save_state.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/file_replace.h"
#include "core/process_state.h"
#include "frontend/shell/file_faults.h"
#include "frontend/shell/regular_file.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"
#include "game/machine.h"

namespace {

#ifdef _WIN32
constexpr char SEPARATOR = '\\';
#else
constexpr char SEPARATOR = '/';
#endif

constexpr size_t PATH_SIZE = sizeof(Settings::base_path) + 32;

// A state read from a file lands here first, so that a file refused half-way
// leaves the live Console untouched; saving builds its copy-out image here.
Console scratch_record;
uint8_t scratch_apu[APU_STATE_SIZE];

struct RewindRing {
    uint8_t* storage = nullptr; // REWIND_ENTRIES copy-out images, made on first use
    int head = 0;               // entry the next snapshot fills
    int count = 0;              // usable entries
    int toggle = 0;             // frames since the last snapshot point
};
RewindRing ring;

void put_le32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t le32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }

uint8_t* ring_entry(int i) { return ring.storage + size_t(i) * CONSOLE_SIZE; }

// `note`, when given, follows the slot's text.
void toast_slot(const char* format, const char* note = nullptr)
{
    char text[64];
    snprintf(text, sizeof text, format, int(settings.slot));
    show_noted_toast(text, note, SDL_GetTicks());
}

void take_snapshot()
{
    if (!ring.storage) {
        // Without the memory rewind is simply off; the next snapshot point tries again.
        ring.storage = static_cast<uint8_t*>(std::malloc(size_t(REWIND_ENTRIES) * CONSOLE_SIZE));
        if (!ring.storage)
            return;
    }
    copy_out(console, ring_entry(ring.head));
    ring.head = (ring.head + 1) % REWIND_ENTRIES;
    if (ring.count < REWIND_ENTRIES)
        ++ring.count;
}

} // namespace

std::string saves_folder() { return std::string(settings.base_path) + "saves"; }

bool slot_path(int n, char* path, size_t size)
{
    if (n < FIRST_SLOT || n > LAST_SLOT)
        return false;
    int length = snprintf(path, size, "%ssaves%cslot%d.state", settings.base_path, SEPARATOR, n);
    return length > 0 && size_t(length) < size;
}

bool save_slot(int n)
{
    char path[PATH_SIZE];
    if (!slot_path(n, path, sizeof path))
        return false;
    std::error_code ignored;
    // The user's data folder may not exist before the first save either.
    std::filesystem::create_directories(saves_folder(), ignored);
    ReplacingFile out;
    if (!open_replacing(out, path))
        return false;

    copy_out(console, &scratch_record);
    uint8_t size[4], mark[4];
    put_le32(size, CONSOLE_SIZE);
    put_le32(mark, rom_image.mark);
    // The two process addresses mean nothing outside this run and are never
    // read back; zero keeps them out of the file and makes equal states equal files.
    ApuState audio = machine.audio.apu;
    audio.sample_buffer = nullptr;
    audio.dmc_reader = nullptr;
    // A failed write shows in the stream's error flag, which the commit checks.
    fwrite(STATE_TAG, 1, STATE_TAG_SIZE, out.file);
    fwrite(size, 1, sizeof size, out.file);
    fwrite(&scratch_record, 1, CONSOLE_SIZE, out.file);
    fwrite(&audio, 1, APU_STATE_SIZE, out.file);
    fwrite(STATE_MARK_TAG, 1, sizeof STATE_MARK_TAG, out.file);
    fwrite(mark, 1, sizeof mark, out.file);
    return commit_replacing(out);
}

SlotLoad load_slot(int n)
{
    char path[PATH_SIZE];
    if (!slot_path(n, path, sizeof path))
        return SlotLoad::empty;
    FILE* f = open_regular_file(path);
    if (!f)
        return SlotLoad::empty;

    char tag[STATE_TAG_SIZE];
    uint8_t size[4];
    if (fread(tag, 1, sizeof tag, f) != sizeof tag || std::memcmp(tag, STATE_TAG, sizeof tag) != 0 ||
        fread(size, 1, sizeof size, f) != sizeof size || le32(size) != CONSOLE_SIZE) {
        fclose(f);
        return SlotLoad::empty;
    }
    if (fread(&scratch_record, 1, CONSOLE_SIZE, f) != CONSOLE_SIZE) {
        fclose(f);
        apply_audio_settings(settings);
        apu_resync(machine.audio, console->cycles);
        return SlotLoad::empty;
    }
    bool audio_complete = fread(scratch_apu, 1, APU_STATE_SIZE, f) == APU_STATE_SIZE;
    // Files written before slots carried a mark end here and load on any cartridge.
    uint8_t mark[sizeof STATE_MARK_TAG + 4];
    bool marked = audio_complete && fread(mark, 1, sizeof mark, f) == sizeof mark &&
                  std::memcmp(mark, STATE_MARK_TAG, sizeof STATE_MARK_TAG) == 0;
    fclose(f);
    if (marked && le32(mark + sizeof STATE_MARK_TAG) != rom_image.mark)
        return SlotLoad::other_cartridge;

    copy_in(console, &scratch_record);
    if (audio_complete) {
        apu_restore(machine.audio, scratch_apu, console->cycles);
    } else {
        apu_reset(machine.audio);
        apu_resync(machine.audio, console->cycles);
    }
    apply_audio_settings(settings);
    note_state_jump(machine.knowledge.level_timer);
    return SlotLoad::loaded;
}

void save_current_slot()
{
    if (save_slot(settings.slot)) {
        toast_slot("Saved to slot %d");
        return;
    }
    char path[PATH_SIZE];
    if (slot_path(settings.slot, path, sizeof path))
        fprintf(stderr, "Couldn't save slot %d to %s: %s.\n", int(settings.slot), path, write_fault(path, errno).c_str());
    toast_slot("Couldn't save slot %d");
}

void load_current_slot(const char* note)
{
    switch (load_slot(settings.slot)) {
    case SlotLoad::loaded: toast_slot("Loaded slot %d", note); break;
    case SlotLoad::empty: toast_slot("Slot %d is empty", note); break;
    case SlotLoad::other_cartridge: toast_slot("Slot %d is from another cartridge", note); break;
    }
}

void note_frame()
{
    if (ring.toggle++ > 0) {
        ring.toggle = 0;
        take_snapshot();
    }
}

void rewind_step()
{
    if (!ring.storage || ring.count == 0)
        return;
    int newest = (ring.head + REWIND_ENTRIES - 1) % REWIND_ENTRIES;
    copy_in(console, ring_entry(newest));
    // The last entry is never used up, so holding on keeps showing the oldest moment.
    if (ring.count >= 2) {
        ring.head = newest;
        --ring.count;
    }
    apu_resync(machine.audio, console->cycles);
    ring.toggle = 0;
    note_state_jump(machine.knowledge.level_timer);
}

int rewind_count() { return ring.count; }

void empty_ring()
{
    ring.count = 0;
    ring.toggle = 0;
}
