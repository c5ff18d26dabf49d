/*
 * Turns the object table in work RAM and the sprite layouts in PRG ROM into lists of 8 x 8 tiles,
 * then draws them. The functions that build lists read any Console they are given, so a replay can
 * use them too; the drawing passes work on the running one. An object goes from its slot to a
 * placement relative to the view, then through its layout to tiles. Leftover sprites skip both
 * steps and come straight from the OAM page.
 */
#include "render/objects.h"

#include "core/process_state.h"
#include "game/game_memory.h"
#include "render/tile.h"
#include "render/wide_view.h"

namespace {

constexpr uint8_t ATTR_PALETTE = 0x03;
constexpr uint8_t LIST_END = 0x80;
constexpr uint8_t LIST_PALETTE_CHANGE = 0x81;
constexpr int SPRITE_PATTERNS = 0x1000;

// The layouts live in the first 8 KiB of PRG; table offsets and the CPU
// addresses ($A000-$BFFF) stored in them both land there once masked.
uint8_t layout_byte(const Console* c, uint32_t address) { return read_prg_rom(c, address & 0x1FFF); }

uint8_t slot_byte(const Console* c, uint16_t table, int slot) { return read_work_ram(c, uint16_t(table + slot)); }

// World position in pixels from the quarter-pixel high and low bytes.
int world_position(const Console* c, uint16_t high, uint16_t low, int slot)
{
    // High byte $12 and low byte $36 give $1236 = 4662 quarter pixels, so pixel 1165; the
    // remaining fraction is dropped.
    return ((slot_byte(c, high, slot) << 8) | slot_byte(c, low, slot)) >> 2;
}

} // namespace

int layout_tiles(const Console* c, int type, int frame, int x, int y, bool flip_h, bool flip_v, int slot,
                 TilePlacement out[MAX_LAYOUT_TILES])
{
    const uint32_t t = uint32_t(type) & 0xFF;
    const uint8_t tile_base = layout_byte(c, ROM_LAYOUT_TILE_BASE + t);
    const uint32_t low_table =
        layout_byte(c, ROM_LAYOUT_FRAME_LO_TABLE_LO + t) | layout_byte(c, ROM_LAYOUT_FRAME_LO_TABLE_HI + t) << 8;
    const uint32_t high_table =
        layout_byte(c, ROM_LAYOUT_FRAME_HI_TABLE_LO + t) | layout_byte(c, ROM_LAYOUT_FRAME_HI_TABLE_HI + t) << 8;
    // Since reads are masked to 8 KiB, a bad pointer would still fetch some byte; types whose
    // table pointers lie below $A000 are therefore turned away here, before any frame is looked
    // up.
    if (low_table < 0xA000 || high_table < 0xA000)
        return 0;
    const uint32_t f = uint32_t(frame) & 0xFF;
    const uint8_t layout_high = layout_byte(c, high_table + f);
    if (layout_high < 0xA0 || layout_high > 0xBF)
        return 0;
    const uint32_t layout = uint32_t(layout_high) << 8 | layout_byte(c, low_table + f);
    const uint8_t header = layout_byte(c, layout);

    // The slot overrides the bits of the layout's default attribute that its mask selects.
    const uint8_t mask = slot_byte(c, RAM_OBJ_ATTR_MASK, slot);
    const uint8_t own = slot_byte(c, RAM_OBJ_ATTR_BITS, slot);
    const uint8_t fallback = read_work_ram(c, uint16_t(RAM_LAYOUT_DEFAULT_ATTR + (header & 0x7F)));
    // With mask $03, own bits $02 and default $21, the result is $22: palette 2 from the slot, the
    // rest from the layout.
    uint8_t attr = uint8_t((own & mask) | (fallback & ~mask));

    int count = 0;
    const int flips = (flip_h ? TILE_FLIP_H : 0) | (flip_v ? TILE_FLIP_V : 0);
    auto place = [&](uint8_t tile, int tx, int ty) {
        // The base is ORed in, not added, and each tile takes 16 bytes: base $40 with tile $05
        // gives $45, so address $1450. `attr` is captured by reference, so a palette change
        // affects only the tiles placed after it.
        out[count++] = TilePlacement{((tile_base | tile) << 4) + SPRITE_PATTERNS, attr & ATTR_PALETTE, tx, ty,
                                     TileFlags(flips | (attr & TILE_BEHIND))};
    };

    // Bit 7 of the header selects the form: a list of freely placed tiles, or a grid.
    if (header & 0x80) {
        uint32_t p = layout + 1;
        // Palette changes use up turns as well, so a list without an end mark still stops after 64
        // entries and `out` cannot overflow.
        for (int entry = 0; entry < MAX_LAYOUT_TILES; ++entry) {
            // This byte is either a control code or the horizontal offset, so offsets -128 and
            // -127 cannot be expressed.
            const uint8_t code = layout_byte(c, p);
            if (code == LIST_END)
                break;
            if (code == LIST_PALETTE_CHANGE) {
                const uint8_t n = layout_byte(c, p + 1);
                // Only the two palette bits are replaced; the priority bit stays as it was.
                attr = uint8_t((attr & ~ATTR_PALETTE) |
                               (read_work_ram(c, uint16_t(RAM_SPRITE_PALETTE_TABLE + n)) & ATTR_PALETTE));
                p += 2;
                continue;
            }
            const int dx = int8_t(code), dy = int8_t(layout_byte(c, p + 1));
            place(layout_byte(c, p + 2), x + (flip_h ? -dx : dx), y + (flip_v ? -dy : dy));
            p += 3;
        }
        return count;
    }

    const int gx = int8_t(layout_byte(c, layout + 1)), gy = int8_t(layout_byte(c, layout + 2));
    const int columns = layout_byte(c, layout + 3), rows = layout_byte(c, layout + 4);
    // At most 8 x 8 cells, which is exactly the 64 that `out` holds.
    if (columns < 1 || columns > 8 || rows < 1 || rows > 8)
        return 0;
    // The grid hangs above its anchor and is centred on it horizontally; a
    // flip mirrors the whole grid about the anchor.
    const int first_x = flip_h ? x + gx + 4 * columns - 8 : x + gx - 4 * columns;
    // With 3 columns and gx 0, the cells start at x - 12, x - 4 and x + 4; flipped, the same cells
    // are visited from x + 4 leftwards.
    const int step_x = flip_h ? -8 : 8;
    uint32_t p = layout + 5;
    for (int k = 0; k < rows; ++k) {
        const int ty = flip_v ? y + gy - 8 * k : y + gy - 8 * rows + 8 * k;
        for (int i = 0; i < columns; ++i, ++p) {
            const uint8_t tile = layout_byte(c, p);
            // Cells with bit 7 set are blank. They still occupy a byte of the layout, which is why
            // `p` advances in the loop header.
            if (!(tile & 0x80))
                place(tile, first_x + step_x * i, ty);
        }
    }
    return count;
}

int objects_to_draw(const Console* c, int32_t view_x, int32_t view_y, ObjectPlacement out[OBJECT_SLOTS])
{
    if (!(read_work_ram(c, RAM_PPU_MASK_COPY) & MASK_SPRITES_SHOWN))
        return 0;
    int count = 0;
    // Within a layer the lower slots end up on top.
    for (const int layer : OBJ_LAYERS_DRAWN) {
        // Slots are listed from high to low because later objects are drawn over earlier ones.
        for (int s = OBJECT_SLOTS - 1; s >= 0; --s) {
            const uint8_t type = slot_byte(c, RAM_OBJ_LAYOUT, s);
            // Layout number 0 marks an unused slot. An object whose layer bits match none of the
            // drawn layers is never listed.
            if (type == 0 || (slot_byte(c, RAM_OBJ_FLAGS, s) & OBJ_FLAGS_LAYER) != layer)
                continue;
            out[count++] = ObjectPlacement{s,
                                           type,
                                           slot_byte(c, RAM_OBJ_FRAME, s),
                                           world_position(c, RAM_OBJ_X_HI, RAM_OBJ_X_LO, s) - view_x,
                                           world_position(c, RAM_OBJ_Y_HI, RAM_OBJ_Y_LO, s) - view_y,
                                           slot_byte(c, RAM_OBJ_HFLIP, s) != 0,
                                           slot_byte(c, RAM_OBJ_VFLIP, s) != 0};
        }
    }
    return count;
}

int leftover_sprite_tiles(const Console* c, TilePlacement out[MAX_LEFTOVER_SPRITES])
{
    const int start = read_work_ram(c, RAM_OAM_LEFTOVER_START);
    // Each sprite takes four bytes, so 252 is the last start that leaves room for a whole one. A
    // start of 1 gives offsets 1, 5 and so on up to 253: 64 sprites, the size of `out`.
    if (start == 0 || start > 252)
        return 0;
    int count = 0;
    for (int o = start; o < 256; o += 4) {
        const int y = read_work_ram(c, uint16_t(RAM_OAM_PAGE + o));
        if (y > 238)
            continue; // parked off screen
        const uint8_t tile = read_work_ram(c, uint16_t(RAM_OAM_PAGE + o + 1));
        const uint8_t attr = read_work_ram(c, uint16_t(RAM_OAM_PAGE + o + 2));
        const int x = read_work_ram(c, uint16_t(RAM_OAM_PAGE + o + 3));
        // The PPU shows a sprite one line below its OAM Y.
        // Their priority bit is not honoured: they are drawn in front.
        out[count++] = TilePlacement{(tile << 4) + SPRITE_PATTERNS, attr & ATTR_PALETTE, x, y + 1,
                                     TileFlags(attr & (TILE_FLIP_H | TILE_FLIP_V))};
    }
    return count;
}

namespace {

void draw_sprite_tiles(const TilePlacement* tiles, int count)
{
    for (int i = 0; i < count; ++i) {
        const TilePlacement& t = tiles[i];
        draw_tile(t.pattern_address, t.palette, t.x, t.y, TILE_SPRITE | t.flags);
    }
}

} // namespace

void draw_object(int type, int frame, int x, int y, bool flip_h, bool flip_v, int slot)
{
    TilePlacement tiles[MAX_LAYOUT_TILES];
    // The inner call fills `tiles` and returns the count before drawing starts, so both arguments
    // refer to the same finished list.
    draw_sprite_tiles(tiles, layout_tiles(console, type, frame, x, y, flip_h, flip_v, slot, tiles));
}

void object_pass()
{
    ObjectPlacement objects[OBJECT_SLOTS];
    // The view origin must already be set for this frame, as placements are computed relative to
    // it.
    const int count = objects_to_draw(console, wide_view.view_x, wide_view.view_y, objects);
    for (int i = 0; i < count; ++i) {
        const ObjectPlacement& o = objects[i];
        draw_object(o.type, o.frame, o.x, o.y, o.flip_h, o.flip_v, o.slot);
    }
}

void leftover_sprite_pass()
{
    TilePlacement tiles[MAX_LEFTOVER_SPRITES];
    draw_sprite_tiles(tiles, leftover_sprite_tiles(console, tiles));
}
