; The edge rooms: one-screen rooms whose picture edges hold what a widened
; picture has to continue beside them. The pattern room is framed by a brick
; wall (32-pixel bricks, every row offset by half a brick) over a checker
; floor of 16-pixel squares, both reaching the screen's two edges; the tree
; room has a single tree cut by the right edge and a single pillar at the
; left one; the cloud-sea room stands on a sea of puffy clouds, with walkers
; pacing next to the right edge and the status bar below.
;
; Each room is loaded as the open-air room (its level tiles, status bar and
; song) and then given its own map, palette, objects and the graphics of a
; few metatile numbers. The numbers keep their solidity in the level set
; (mt_level_solid), so a floor takes a solid one and scenery an open one.

LEVEL_PATTERN_ROOM = $30
LEVEL_TREE_ROOM    = $31
LEVEL_CLOUD_SEA    = $32

.segment "CODE2"

; A = level number. The edge rooms start here; every other level goes on to
; start_picture 12 cycles later, whichever way it leaves: two rounds of the
; wait for the next frame that comes before anything else in starting a
; level, so every other scene runs cycle for cycle as before.
start_scene:
        cmp #LEVEL_PATTERN_ROOM
        bcc @below
        cmp #LEVEL_CLOUD_SEA + 1
        bcs @other
        jmp start_edge_room
@below: nop
        nop
@other: jmp start_picture
.assert >start_scene = >@other, error, "start_scene's branches must not cross a page"

; A = level number of an edge room. Returns with carry set, as start_picture.
start_edge_room:
        sta LEVEL
        jsr ppu_off
        lda #SCENE_PLAY
        sta scene
        lda #0
        sta WORLD_MAP_FLAG
        sta invuln
        sta on_ground
        ldx #SCENE_ROOM2
        jsr load_scene
        jsr lay_edge_room
        jsr start_level_cast
        sec
        rts

; Lays the room of LEVEL over the scene just loaded.
lay_edge_room:
        lda LEVEL
        sec
        sbc #LEVEL_PATTERN_ROOM
        tax
        lda edge_map_lo,x
        sta ptr
        lda edge_map_hi,x
        sta ptr+1
        ldy #0
:       lda (ptr),y
        sta MAP_DATA,y
        iny
        cpy #EDGE_ROOM_CELLS
        bne :-
        lda edge_pal_lo,x
        sta ptr
        lda edge_pal_hi,x
        sta ptr+1
        ldy #31
:       lda (ptr),y
        sta PAL_BUF,y
        dey
        bpl :-
        lda edge_objs_lo,x
        sta obj_list
        lda edge_objs_hi,x
        sta obj_list+1
        ldy #0
        lda (obj_list),y
        sta entry_count
        ; metatiles: a count, then per metatile its number, its four tiles
        ; (top-left, top-right, bottom-left, bottom-right) and its class
        lda edge_metatiles_lo,x
        sta ptr
        lda edge_metatiles_hi,x
        sta ptr+1
        lda (ptr),y
        sta tmp
        iny
@metatile:
        lda (ptr),y
        tax
        iny
        lda (ptr),y
        sta MT_TL,x
        iny
        lda (ptr),y
        sta MT_TR,x
        iny
        lda (ptr),y
        sta MT_BL,x
        iny
        lda (ptr),y
        sta MT_BR,x
        iny
        lda (ptr),y
        sta MT_CLASS,x
        iny
        lda #0
        sta MT_BEH,x
        dec tmp
        bne @metatile
        rts

; ---- Data ---------------------------------------------------------------------

EDGE_ROOM_CELLS = 16 * 15

; Metatile numbers of the level set the rooms give graphics of their own.
; Open: 5-8 and 12-17 (clouds, bushes, hills, door, bank, star); solid: 1-3
; (grass, dirt, brick).
MT_BRICKS_A    = 5              ; the left half of a brick course pair
MT_BRICKS_B    = 6              ; its right half
MT_LIGHT       = 7              ; checker squares behind the player
MT_DARK        = 8
MT_LIGHT_FLOOR = 1              ; checker squares the player stands on
MT_DARK_FLOOR  = 2
MT_FACE        = 12
MT_CAPITAL     = 12
MT_SHAFT       = 13
MT_BASE        = 14
MT_CROWN_TOP   = 15             ; the left half of the tree
MT_CROWN       = 16
MT_TRUNK       = 17
MT_SCALLOP_A   = 1              ; the cloud sea's top, two metatiles a bump pair
MT_SCALLOP_B   = 3
MT_CLOUD_SEA   = 2

; Tiles (chrgen.cpp, level set).
TILE_BRICKS    = $34            ; 34-3B: two metatiles of bricks
TILE_HALF_TREE = $3C            ; 3C-47: the tree's left half, three metatiles down
TILE_PILLAR    = $48            ; 48-53: capital, shaft, base
TILE_SCALLOPS  = $54            ; 54-5B: two metatiles of the cloud sea's top
TILE_CLOUD     = $64            ; plain value 2: the cloud sea's body
; The checker squares are the solid tiles of values 1 and 2 (scenery.s).

.macro METATILE number, first, class
        .byte number, first, first + 1, first + 2, first + 3, class
.endmacro
.macro PLAIN_METATILE number, tile, class
        .byte number, tile, tile, tile, tile, class
.endmacro

edge_map_lo:       .lobytes map_pattern_room, map_tree_room, map_cloud_sea
edge_map_hi:       .hibytes map_pattern_room, map_tree_room, map_cloud_sea
edge_pal_lo:       .lobytes pal_pattern_room, pal_tree_room, pal_cloud_sea
edge_pal_hi:       .hibytes pal_pattern_room, pal_tree_room, pal_cloud_sea
edge_objs_lo:      .lobytes objs_none, objs_none, objs_cloud_sea
edge_objs_hi:      .hibytes objs_none, objs_none, objs_cloud_sea
edge_metatiles_lo: .lobytes mt_pattern_room, mt_tree_room, mt_cloud_sea
edge_metatiles_hi: .hibytes mt_pattern_room, mt_tree_room, mt_cloud_sea

mt_pattern_room:
        .byte 7
        METATILE MT_BRICKS_A, TILE_BRICKS, 1
        METATILE MT_BRICKS_B, TILE_BRICKS + 4, 1
        PLAIN_METATILE MT_LIGHT, TILE_DARK, 2
        PLAIN_METATILE MT_DARK, TILE_EDGE, 2
        PLAIN_METATILE MT_LIGHT_FLOOR, TILE_DARK, 2
        PLAIN_METATILE MT_DARK_FLOOR, TILE_EDGE, 2
        METATILE MT_FACE, TILE_FACE, 3
mt_tree_room:
        .byte 6
        METATILE MT_CAPITAL, TILE_PILLAR, 2
        METATILE MT_SHAFT, TILE_PILLAR + 4, 2
        METATILE MT_BASE, TILE_PILLAR + 8, 2
        METATILE MT_CROWN_TOP, TILE_HALF_TREE, 3
        METATILE MT_CROWN, TILE_HALF_TREE + 4, 3
        METATILE MT_TRUNK, TILE_HALF_TREE + 8, 3
mt_cloud_sea:
        .byte 3
        METATILE MT_SCALLOP_A, TILE_SCALLOPS, 1
        METATILE MT_SCALLOP_B, TILE_SCALLOPS + 4, 1
        PLAIN_METATILE MT_CLOUD_SEA, TILE_CLOUD, 1

; Palettes: background 0 also paints the status bar.
pal_pattern_room:               ; a black panel in a red brick wall, a grey and white floor
        .byte $0F,$00,$30,$0F, $0F,$27,$16,$07, $0F,$30,$00,$0F, $0F,$0F,$18,$30
        .byte $0F,$0F,$12,$37, $0F,$0F,$16,$27, $0F,$07,$28,$38, $0F,$0F,$2A,$30
pal_tree_room:                  ; daylight; a grey stone pillar, a green tree
        .byte $21,$31,$30,$0F, $21,$2A,$17,$07, $21,$30,$10,$00, $21,$2A,$1A,$07
        .byte $21,$0F,$12,$37, $21,$0F,$16,$27, $21,$07,$28,$38, $21,$0F,$2A,$30
pal_cloud_sea:                  ; daylight over white clouds outlined in blue
        .byte $21,$31,$30,$0F, $21,$31,$30,$11, $21,$27,$16,$0F, $21,$2A,$1A,$0A
        .byte $21,$0F,$12,$37, $21,$0F,$16,$27, $21,$07,$28,$38, $21,$0F,$2A,$30

; Walkers between a stone and the right side, next to the picture's edge.
objs_cloud_sea:
        .byte 2
        .byte 12, 11, TYPE_WALKER
        .byte 14, 11, TYPE_WALKER

; Maps in characters of their own: the metatile numbers above.
.charmap 'a', MT_BRICKS_A
.charmap 'b', MT_BRICKS_B
.charmap 'l', MT_LIGHT
.charmap 'd', MT_DARK
.charmap 'L', MT_LIGHT_FLOOR
.charmap 'M', MT_DARK_FLOOR
.charmap 'F', MT_FACE
.charmap 'C', MT_CAPITAL
.charmap 'I', MT_SHAFT
.charmap 'V', MT_BASE
.charmap 't', MT_CROWN_TOP
.charmap 'u', MT_CROWN
.charmap 'v', MT_TRUNK
.charmap 'c', MT_SCALLOP_A
.charmap 'e', MT_SCALLOP_B
.charmap 'z', MT_CLOUD_SEA

map_pattern_room:
        .byte "abababababababab"
        .byte "abababababababab"
        .byte "abab........abab"
        .byte "abab........abab"
        .byte "abab...FF...abab"
        .byte "abab........abab"
        .byte "abab........abab"
        .byte "abababababababab"
        .byte "abababababababab"
        .byte "abababababababab"
        .byte "ldldldldldldldld"
        .byte "dldldldldldldldl"
        .byte "LMLMLMLMLMLMLMLM"
        .byte "MLMLMLMLMLMLMLML"
        .byte "LMLMLMLMLMLMLMLM"
map_tree_room:
        .byte "................"
        .byte "................"
        .byte "................"
        .byte "................"
        .byte "C..............."
        .byte "I..............."
        .byte "I..............."
        .byte "I..............."
        .byte "I..............."
        .byte "I..............t"
        .byte "I..............u"
        .byte "V..............v"
        .byte "================"
        .byte "################"
        .byte "################"
map_cloud_sea:
        .byte "................"
        .byte "................"
        .byte "...()..........."
        .byte "................"
        .byte "..........()...."
        .byte "................"
        .byte "................"
        .byte "................"
        .byte "................"
        .byte "................"
        .byte "................"
        .byte "...........S...."
        .byte "cececececececece"
        .byte "zzzzzzzzzzzzzzzz"
        .byte "zzzzzzzzzzzzzzzz"
