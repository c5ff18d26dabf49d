// Save-state slots on disk and the rewind ring in memory.
//
// A slot file is "PMBS1", the record size as a little-endian 32-bit word, the
// Console's copy-out image and the audio unit's record, exactly as in memory,
// then "PMBC" and the mark of the cartridge it was saved on (little-endian
// 32 bits). Its layout therefore follows the two records' layouts, pinned in
// their headers. Files from before the mark end after the audio record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/apu.h"
#include "core/console.h"

constexpr char STATE_TAG[5] = {'P', 'M', 'B', 'S', '1'};
constexpr size_t STATE_TAG_SIZE = sizeof STATE_TAG;
constexpr size_t STATE_RECORD_AT = STATE_TAG_SIZE + 4;
constexpr size_t STATE_APU_AT = STATE_RECORD_AT + CONSOLE_SIZE;
constexpr size_t STATE_MARK_AT = STATE_APU_AT + APU_STATE_SIZE;
constexpr char STATE_MARK_TAG[4] = {'P', 'M', 'B', 'C'};
constexpr size_t STATE_FILE_SIZE = STATE_MARK_AT + sizeof STATE_MARK_TAG + 4;
static_assert(STATE_APU_AT == 84569);
static_assert(STATE_MARK_AT == 85193);
static_assert(STATE_FILE_SIZE == 85201);

constexpr int FIRST_SLOT = 1;
constexpr int LAST_SLOT = 9;

// Snapshots are two emulated frames apart, so the ring holds just under 30 s.
constexpr int REWIND_ENTRIES = 900;

// The folder of the slots and of the movies F7 records: base path + "saves".
std::string saves_folder();

// The file of slot n: base path + "saves" + separator + "slot<n>.state".
// False for a slot outside 1..9 or a path that does not fit in `size`.
bool slot_path(int n, char* path, size_t size);

// True when the state was written to slot n.
bool save_slot(int n);

enum class SlotLoad { loaded, empty, other_cartridge };

// Loads slot n when it holds a state. A file that is missing, has another tag
// or size word, or ends inside the Console record is `empty`; one marked with
// another cartridge's mark is `other_cartridge`; both leave the running game
// as it was. A file without a mark loads on any cartridge. The cartridge
// geometry (ROM offsets, bank counts, mapper number) always stays that of the
// live Console.
SlotLoad load_slot(int n);

// The current slot with its toast ("Saved to slot %d", "Loaded slot %d", or
// the failure texts, "Slot %d is from another cartridge" among them); the
// hotkeys and the menu both use these. `note`, when given, follows the
// load's text: what else happened, such as a movie ended for the load.
void save_current_slot();
void load_current_slot(const char* note = nullptr);

// Called after every emulated frame; keeps a snapshot of every second one.
void note_frame();

// Restores the newest snapshot; the oldest one stays once it is the last.
void rewind_step();

// Snapshots left to step back to.
int rewind_count();

// Forgets every snapshot (the game reset); the memory is kept.
void empty_ring();
