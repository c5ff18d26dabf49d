#include "frontend/state/save_state.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/file_replace.h"
#include "core/process_state.h"
#include "frontend/shell/regular_file.h"
#include "frontend/state/settings.h"
#include "frontend/ui/toast.h"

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

uint8_t* ring_entry(int i) { return ring.storage + size_t(i) * CONSOLE_SIZE; }

void toast_slot(const char* format)
{
    char text[64];
    snprintf(text, sizeof text, format, int(settings.slot));
    show_toast(text, SDL_GetTicks());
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
    std::filesystem::create_directory(std::string(settings.base_path) + "saves", ignored);
    ReplacingFile out;
    if (!open_replacing(out, path))
        return false;

    copy_out(console, &scratch_record);
    const uint8_t size[4] = {uint8_t(CONSOLE_SIZE), uint8_t(CONSOLE_SIZE >> 8), uint8_t(CONSOLE_SIZE >> 16),
                             uint8_t(CONSOLE_SIZE >> 24)};
    // The two process addresses mean nothing outside this run and are never
    // read back; zero keeps them out of the file and makes equal states equal files.
    ApuState audio = apu;
    audio.sample_buffer = nullptr;
    audio.dmc_reader = nullptr;
    // A failed write shows in the stream's error flag, which the commit checks.
    fwrite(STATE_TAG, 1, STATE_TAG_SIZE, out.file);
    fwrite(size, 1, sizeof size, out.file);
    fwrite(&scratch_record, 1, CONSOLE_SIZE, out.file);
    fwrite(&audio, 1, APU_STATE_SIZE, out.file);
    return commit_replacing(out);
}

bool load_slot(int n)
{
    char path[PATH_SIZE];
    if (!slot_path(n, path, sizeof path))
        return false;
    FILE* f = open_regular_file(path);
    if (!f)
        return false;

    char tag[STATE_TAG_SIZE];
    uint8_t size[4];
    if (fread(tag, 1, sizeof tag, f) != sizeof tag || std::memcmp(tag, STATE_TAG, sizeof tag) != 0 ||
        fread(size, 1, sizeof size, f) != sizeof size ||
        (size[0] | size[1] << 8 | size[2] << 16 | uint32_t(size[3]) << 24) != CONSOLE_SIZE) {
        fclose(f);
        return false;
    }
    if (fread(&scratch_record, 1, CONSOLE_SIZE, f) != CONSOLE_SIZE) {
        fclose(f);
        apu_apply_settings();
        apu_resync(console->cycles);
        return false;
    }
    bool audio_complete = fread(scratch_apu, 1, APU_STATE_SIZE, f) == APU_STATE_SIZE;
    fclose(f);

    copy_in(console, &scratch_record);
    if (audio_complete) {
        apu_restore(scratch_apu, console->cycles);
    } else {
        apu_reset();
        apu_resync(console->cycles);
    }
    return true;
}

void save_current_slot() { toast_slot(save_slot(settings.slot) ? "Saved to slot %d" : "Couldn't save slot %d"); }

void load_current_slot() { toast_slot(load_slot(settings.slot) ? "Loaded slot %d" : "Slot %d is empty"); }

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
    apu_resync(console->cycles);
    ring.toggle = 0;
}

int rewind_count() { return ring.count; }

void empty_ring()
{
    ring.count = 0;
    ring.toggle = 0;
}
