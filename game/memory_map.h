// Where the game keeps what the player knows about it: variables in work RAM
// and cartridge RAM, tables and patch sites in PRG ROM, and the code ranges
// that tell its sound code apart.
//
// Work RAM addresses are CPU addresses $0000-$07FF; cartridge RAM addresses
// are CPU addresses $6000-$7FFF; PRG offsets count from the first byte of PRG
// data in the ROM image. Read them with the readers in game/game_memory.h.
#pragma once

#include <cstdint>

#include "audio/sound_code.h"

// ---- Work RAM ----

// Tables marked "+ slot" hold one byte for each of the 16 object slots; slot 0 is the camera object.
constexpr int OBJECT_SLOTS = 16;
// The slot the game keeps the player's own character in.
constexpr int OBJ_SLOT_HERO = 1;

constexpr uint16_t RAM_SLIDER_SOURCE = 0x0070;
constexpr uint16_t RAM_WORLD_MAP_FLAG = 0x0090;
constexpr uint16_t RAM_OAM_PAGE = 0x0200; // 256 bytes: Y, tile, attributes, X per sprite
constexpr uint16_t RAM_PPU_MASK_COPY = 0x0316; // the game's copy of PPUMASK
constexpr uint8_t MASK_BACKGROUND_SHOWN = 0x08;
constexpr uint8_t MASK_SPRITES_SHOWN = 0x10;
constexpr uint16_t RAM_PALETTE_BUFFER = 0x0323; // 32 palette entries
constexpr uint16_t RAM_OBJ_ACTIVE = 0x0430;     // + slot
constexpr uint16_t RAM_OBJ_Y_HI = 0x0440;       // + slot
constexpr uint16_t RAM_OBJ_X_HI = 0x0450;       // + slot
constexpr uint16_t RAM_OBJ_Y_LO = 0x0460;       // + slot; world y = (high x 256 + low) / 4
constexpr uint16_t RAM_OBJ_X_LO = 0x0470;       // + slot; world x = (high x 256 + low) / 4
constexpr uint16_t RAM_QUIBS = 0x057D;          // binary-coded decimal
constexpr uint16_t RAM_LIVES = 0x057F;
constexpr uint16_t RAM_HEALTH = 0x0580;
constexpr uint16_t RAM_OAM_LEFTOVER_START = 0x0583;
constexpr uint16_t RAM_OBJ_LAYOUT = 0x0584; // + slot; 0 = empty slot
constexpr uint16_t RAM_OBJ_FLAGS = 0x0594;  // + slot
// The layer an object is drawn in. Layer 8 is never drawn; the others are
// drawn in this order.
constexpr uint8_t OBJ_FLAGS_LAYER = 0x0C;
constexpr uint8_t OBJ_LAYERS_DRAWN[3] = {0, 4, 12};
// Camera object flags: its position is one screen (256 pixels) further up / left.
constexpr uint8_t OBJ_FLAG_CAMERA_Y_SCREEN_UP = 0x01;
constexpr uint8_t OBJ_FLAG_CAMERA_X_SCREEN_LEFT = 0x02;
constexpr uint16_t RAM_OBJ_FRAME = 0x05A4;  // + slot
constexpr uint16_t RAM_OBJ_X_OFFSET = 0x05B4;
constexpr uint16_t RAM_OBJ_Y_OFFSET = 0x05C4;
constexpr uint16_t RAM_OBJ_HFLIP = 0x05D4;
constexpr uint16_t RAM_OBJ_VFLIP = 0x05E4;
constexpr uint16_t RAM_OBJ_ATTR_MASK = 0x05F4;
constexpr uint16_t RAM_OBJ_ATTR_BITS = 0x0604;
constexpr uint16_t RAM_LAYOUT_DEFAULT_ATTR = 0x067E;  // + (layout header byte AND 7Fh)
constexpr uint16_t RAM_SPRITE_PALETTE_TABLE = 0x06B6; // + palette-change operand
constexpr uint16_t RAM_LEVEL = 0x077A;                // 0..LEVEL_SLIDER, see game/levels.h
constexpr uint16_t RAM_MAP_WIDTH = 0x077B;            // in 16 x 16 metatiles
constexpr uint16_t RAM_MAP_HEIGHT = 0x077C;
constexpr uint16_t RAM_CLASS_PALETTE = 0x0782; // + attribute class 0..15

// ---- Cartridge RAM ----

// Metatile tables, one byte per metatile number 0..255.
constexpr uint16_t CRAM_METATILE_TOP_LEFT = 0x6000;
constexpr uint16_t CRAM_METATILE_TOP_RIGHT = 0x6100;
constexpr uint16_t CRAM_METATILE_BOTTOM_LEFT = 0x6200;
constexpr uint16_t CRAM_METATILE_BOTTOM_RIGHT = 0x6300;
constexpr uint16_t CRAM_METATILE_CLASS = 0x6400;
constexpr uint16_t CRAM_METATILE_BEHAVIOUR = 0x6500;

// CPU address of each level map row, split into low and high bytes.
constexpr int CRAM_MAP_ROWS = 160;
constexpr uint16_t CRAM_MAP_ROW_LO = 0x7D3D;
constexpr uint16_t CRAM_MAP_ROW_HI = 0x7DDD;

// ---- PRG ROM ----

// Sprite-layout tables in the first 8 KiB of PRG, each indexed by layout number.
constexpr uint32_t ROM_LAYOUT_TABLES = 0x0EE1;
constexpr uint32_t ROM_LAYOUT_FRAME_LO_TABLE_LO = 0x0EE1; // frame low-byte table pointer, low byte
constexpr uint32_t ROM_LAYOUT_FRAME_LO_TABLE_HI = 0x0EF5; // ... high byte
constexpr uint32_t ROM_LAYOUT_FRAME_HI_TABLE_LO = 0x0F09; // frame high-byte table pointer, low byte
constexpr uint32_t ROM_LAYOUT_FRAME_HI_TABLE_HI = 0x0F1D; // ... high byte
constexpr uint32_t ROM_LAYOUT_TILE_BASE = 0x0F45;

// The 3-byte instruction that loads the level entered from the world map.
constexpr uint32_t ROM_WARP_POINT = 0x1D98B;

// The widescreen spawn site, counted back from the end of PRG data: the
// revision check opcodes ADC #, SBC #, ADC # lie at end - 4561, - 4552 and
// - 4537; the operands that receive the patch follow the first two.
constexpr uint32_t ROM_SPAWN_POINT = 4561;
constexpr uint32_t ROM_SPAWN_SBC = 4552;
constexpr uint32_t ROM_SPAWN_SECOND_ADC = 4537;

// ---- Program-counter ranges of the sound code (inclusive) ----

// APU writes from here are sound effects.
constexpr PcRange SOUND_CODE_EFFECTS = {0x8100, 0x823D};
// APU writes from here are sound effects when X is SOUND_EFFECT_CALLER_X,
// music otherwise: the shared sound routine plays an effect when called with it.
constexpr PcRange SOUND_CODE_SHARED = {0x86A0, 0x86F2};
constexpr uint8_t SOUND_EFFECT_CALLER_X = 4;

constexpr SoundCode GAME_SOUND_CODE = {SOUND_CODE_EFFECTS, SOUND_CODE_SHARED, SOUND_EFFECT_CALLER_X};
