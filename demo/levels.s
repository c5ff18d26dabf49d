; Scenes: metatile sets, palettes, maps and the objects placed in them.

.charmap '.', 0
.charmap '=', 1
.charmap '#', 2
.charmap 'B', 3
.charmap 'S', 4
.charmap '(', 5
.charmap ')', 6
.charmap '{', 7
.charmap '}', 8
.charmap 'G', 9
.charmap '~', 10
.charmap '_', 11
.charmap '^', 12
.charmap 'D', 14
.charmap 'K', 15
.charmap 'k', 16
.charmap '*', 17
.charmap 'g', 0
.charmap 'f', 1
.charmap 'p', 2
.charmap 'T', 3
.charmap 'E', 4
.charmap 'H', 5
.charmap 'h', 6
.charmap 'J', 7
.charmap 'j', 8
.charmap 'R', 9
.charmap 'o', 10
.charmap 'q', 11
.charmap 'w', 12
.charmap '1', 13
.charmap '2', 14
.charmap '3', 15
.charmap '4', 16
.charmap '5', 17
.charmap '6', 18
.charmap '7', 19
.charmap '8', 20
.charmap '9', 21
.charmap '0', 22

.segment "DATA"

; Metatile sets: top-left, top-right, bottom-left, bottom-right tiles,
; attribute class, behaviour and solidity, one row per table.
MT_LEVEL_COUNT = 18
mt_level:
        ;       sky   grass dirt  brick stone cloud cloud bush  bush  gold  lava  plat  hill  (hill) door  bank  (bank) star
        .byte   $00,  $01,  $05,  $07,  $0B,  $10,  $14,  $18,  $1C,  $20,  $24,  $28,  $2A,  $2E,  $30,  $60,  $64,  $74
        .byte   $00,  $02,  $06,  $08,  $0C,  $11,  $15,  $19,  $1D,  $21,  $25,  $29,  $2B,  $2E,  $31,  $61,  $64,  $00
        .byte   $00,  $03,  $05,  $09,  $0D,  $12,  $16,  $1A,  $1E,  $22,  $26,  $00,  $2C,  $2E,  $32,  $62,  $64,  $00
        .byte   $00,  $04,  $06,  $0A,  $0E,  $13,  $17,  $1B,  $1F,  $23,  $27,  $00,  $2D,  $2E,  $33,  $63,  $64,  $00
        .byte   0,    1,    1,    2,    2,    0,    0,    3,    3,    2,    2,    2,    3,    3,    2,    0,    0,    0
        .byte   0,    0,    0,    0,    0,    0,    0,    0,    0,    $30,  $2C,  0,    0,    0,    0,    0,    0,    0
mt_level_solid:
        .byte   0,    1,    1,    1,    1,    0,    0,    0,    0,    1,    0,    1,    0,    0,    0,    0,    0,    0

MT_WORLD_COUNT = 23
mt_world:
        ;       grass flower path  tree  entr  house house house house rock  road  stone wood
        .byte   $01,  $01,  $03,  $04,  $08,  $0C,  $10,  $14,  $18,  $1C,  $24,  $20,  $28
        ;       castle: top row, bottom row         stall       pine
        .byte   $2C,  $30,  $34,  $38,  $3C,  $40,  $44,  $48,  $4C,  $50
        .byte   $01,  $02,  $03,  $05,  $09,  $0D,  $11,  $15,  $19,  $1D,  $25,  $21,  $29
        .byte   $2D,  $31,  $35,  $39,  $3D,  $41,  $45,  $49,  $4D,  $51
        .byte   $01,  $02,  $03,  $06,  $0A,  $0E,  $12,  $16,  $1A,  $1E,  $26,  $22,  $2A
        .byte   $2E,  $32,  $36,  $3A,  $3E,  $42,  $46,  $4A,  $4E,  $52
        .byte   $01,  $01,  $03,  $07,  $0B,  $0F,  $13,  $17,  $1B,  $1F,  $27,  $23,  $2B
        .byte   $2F,  $33,  $37,  $3B,  $3F,  $43,  $47,  $4B,  $4F,  $53
        .byte   0,    0,    3,    1,    3,    2,    2,    2,    2,    2,    3,    3,    1
        .byte   2,    2,    2,    2,    2,    2,    2,    2,    1,    1
        .res    MT_WORLD_COUNT, 0

; Palettes (32 bytes: four background, four sprite).
pal_title:                      ; a dark blue night sky behind it all
        .byte $01,$00,$10,$30, $01,$06,$38,$27, $01,$01,$11,$21, $01,$07,$17,$38
        .byte $01,$0F,$12,$37, $01,$0F,$16,$27, $01,$07,$28,$38, $01,$0F,$2A,$30
pal_level:
        .byte $21,$31,$30,$0F, $21,$2A,$17,$07, $21,$27,$16,$0F, $21,$2A,$1A,$0A
        .byte $21,$0F,$12,$37, $21,$0F,$16,$27, $21,$07,$28,$38, $21,$0F,$2A,$30
pal_room:
        .byte $0F,$00,$30,$0F, $0F,$2A,$17,$07, $0F,$00,$10,$0F, $0F,$2A,$1A,$0A
        .byte $0F,$0F,$12,$37, $0F,$0F,$16,$27, $0F,$07,$28,$38, $0F,$0F,$2A,$30
pal_world:
        .byte $1A,$0A,$2A,$19, $1A,$09,$1A,$07, $1A,$16,$30,$07, $1A,$27,$37,$17
        .byte $1A,$0F,$12,$37, $1A,$0F,$16,$27, $1A,$07,$28,$38, $1A,$0F,$2A,$30

; Scene descriptors: map, width, height, metatile set (0 level, 1 world),
; palette, object list, status bar, player start column.
SCENE_WORLD = 0
SCENE_LEVEL = 1
SCENE_ROOM  = 2
SCENE_ROOM2 = 3
SCENE_ARENA = 4
SCENE_EXITS = 5
SCENE_LAVA  = 6
SCENE_STARS = 7
SCENE_ENTRIES = 8
scene_map_lo:   .lobytes map_world1, map_level2, map_room3, map_room4, map_arena, map_exits, map_lava, map_stars, map_entries
scene_map_hi:   .hibytes map_world1, map_level2, map_room3, map_room4, map_arena, map_exits, map_lava, map_stars, map_entries
scene_width:    .byte 16, 96, 16, 16, 16, 16, 32, 32, 16
scene_height:   .byte 15, 15, 15, 15, 15, 15, 15, 15, 15
scene_set:      .byte 1, 0, 0, 0, 0, 0, 0, 0, 0
scene_pal_lo:   .lobytes pal_world, pal_level, pal_room, pal_level, pal_level, pal_room, pal_level, pal_stars, pal_level
scene_pal_hi:   .hibytes pal_world, pal_level, pal_room, pal_level, pal_level, pal_room, pal_level, pal_stars, pal_level
scene_objs_lo:  .lobytes objs_world1, objs_level2, objs_room3, objs_room4, objs_arena, objs_exits, objs_none, objs_none, objs_entries
scene_objs_hi:  .hibytes objs_world1, objs_level2, objs_room3, objs_room4, objs_arena, objs_exits, objs_none, objs_none, objs_entries
scene_status:   .byte 0, 1, 1, 1, 1, 1, 1, 1, 1
scene_start_col: .byte 3, 2, 3, 2, 4, 3, 2, 2, 7
scene_song:     .byte 0, 1, 1, 1, 1, 1, 1, 1, 1

; Which scene each level number plays: 1 is the world map, 3 the room, $10
; and $11 the lava and star-sky levels, $54..$5C pictures (scenery.s); every
; other level number plays the scrolling level until it has a scene of its own.
LEVEL_WORLD    = 1
LEVEL_MAIN     = 2
LEVEL_ROOM     = 3
LEVEL_ROOM2    = 4              ; a room with a standing decoration and a moving enemy
LEVEL_EXITS    = 5              ; a room whose enemies walk out sideways
LEVEL_ENTRIES  = 6              ; a room whose enemies walk in from beyond both sides
LEVEL_LAVA     = $10
LEVEL_STARS    = $11            ; a dark sky with stars
LEVEL_ARENA    = $46            ; a one-screen arena with a cloud bank
LEVEL_NIGHT    = $54
LEVEL_ONE_COLOUR = $55          ; $55..$5B: one-colour screens
LEVEL_SLIDER   = $5C

; Objects: count, then (column, row, type) with the object standing on the
; bottom of its row.
objs_world1:
        .byte 2
        .byte 3, 5, TYPE_FLAG
        .byte 13, 5, TYPE_FLAG
objs_level2:
        .byte 26
        .byte 8, 11, TYPE_QUIB
        .byte 9, 11, TYPE_QUIB
        .byte 13, 11, TYPE_WALKER
        .byte 17, 7, TYPE_QUIB
        .byte 18, 11, TYPE_WALKER
        .byte 20, 6, TYPE_BIRD
        .byte 23, 9, TYPE_QUIB
        .byte 32, 11, TYPE_WALKER
        .byte 37, 7, TYPE_QUIB
        .byte 38, 7, TYPE_QUIB
        .byte 39, 4, TYPE_QUIB
        .byte 42, 11, TYPE_WALKER
        .byte 45, 5, TYPE_BIRD
        .byte 48, 9, TYPE_QUIB
        .byte 53, 8, TYPE_QUIB
        .byte 56, 6, TYPE_QUIB
        .byte 60, 8, TYPE_QUIB
        .byte 57, 11, TYPE_WALKER
        .byte 64, 11, TYPE_WALKER
        .byte 68, 4, TYPE_BIRD
        .byte 71, 9, TYPE_QUIB
        .byte 75, 7, TYPE_QUIB
        .byte 79, 11, TYPE_WALKER
        .byte 82, 11, TYPE_WALKER
        .byte 88, 7, TYPE_BIRD
        .byte 91, 7, TYPE_QUIB
objs_room3:
        .byte 7
        .byte 6, 4, TYPE_QUIB
        .byte 7, 4, TYPE_QUIB
        .byte 8, 4, TYPE_QUIB
        .byte 9, 4, TYPE_QUIB
        .byte 3, 6, TYPE_QUIB
        .byte 12, 6, TYPE_QUIB
        .byte 11, 11, TYPE_WALKER

; The open-air room: a flag drawn with sprites stands on the high ledge, a
; walker paces the ground between two stones.
objs_room4:
        .byte 2
        .byte 4, 5, TYPE_FLAG
        .byte 11, 11, TYPE_WALKER
; The arena: walkers below two platforms on a cloud bank. The player starts
; clear of the picture's first 64 columns, which the bands' hill row mirrors.
objs_arena:
        .byte 4
        .byte 10, 11, TYPE_WALKER
        .byte 13, 11, TYPE_WALKER
        .byte 4, 6, TYPE_QUIB
        .byte 11, 6, TYPE_QUIB
; The exits room: walkers that bounce off the block in its middle and leave
; by its open right side, out of the player's way.
objs_exits:
        .byte 2
        .byte 12, 11, TYPE_WALKER
        .byte 14, 11, TYPE_WALKER

.include "maps.inc"

; The fixed bank's data block is full up to the spawn code; the entries
; room lives after it.
.segment "SCENERY"

; The entries room: walkers that start beyond both open sides walk in, turn
; at the stones that keep them from the player and walk out again; a quib
; and a flag stand on a ledge at each side, next to the picture's edge.
; Walkers listed in columns 0 and 1 start beyond the left side (spawn_entry).
objs_entries:
        .byte 8
        .byte 17, 11, TYPE_WALKER
        .byte 0, 11, TYPE_WALKER
        .byte 19, 11, TYPE_WALKER
        .byte 1, 11, TYPE_WALKER
        .byte 14, 8, TYPE_QUIB
        .byte 15, 8, TYPE_FLAG
        .byte 1, 8, TYPE_QUIB
        .byte 0, 8, TYPE_FLAG

map_entries:
        .byte "................"
        .byte "..G..........G.."
        .byte "................"
        .byte "................"
        .byte "......GGGG......"
        .byte "................"
        .byte "................"
        .byte "................"
        .byte "................"
        .byte "___..........___"
        .byte "................"
        .byte "....S......S...."
        .byte "================"
        .byte "################"
        .byte "################"
