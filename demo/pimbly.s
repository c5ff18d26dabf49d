; Pimbly demo cartridge: a small MMC3 game that keeps its world in memory the
; way the player expects, so the player can be tried end to end without the
; real game. Scenes: title, world map, a scrolling level, a one-screen room.

.include "ram.inc"

BUTTON_A      = $01
BUTTON_B      = $02
BUTTON_SELECT = $04
BUTTON_START  = $08
BUTTON_UP     = $10
BUTTON_DOWN   = $20
BUTTON_LEFT   = $40
BUTTON_RIGHT  = $80

CTRL_BASE     = $88             ; NMI on, sprites from $1000, background from $0000
MASK_ON       = $1E
STATUS_LATCH  = 223             ; scanline counter reload: the bar starts at line 224

SCENE_TITLE   = 0
SCENE_MAP     = 1
SCENE_PLAY    = 2
SCENE_PICTURE = 3               ; a picture level (scenery.s)

ACTION_NONE   = 0
ACTION_DIE    = 1
ACTION_EXIT   = 2

ENTRANCES     = 10              ; one per warp-table entry
GROUND_Y      = 12 * 16

; Spawn entry states (ENTRY_STATE).
ENTRY_WAITING = 0
ENTRY_ALIVE   = 1
ENTRY_GONE    = 2
ENTRY_PARKED  = 3               ; put back while its column still lies in the window
DESPAWN_BIAS  = 32              ; columns -32..223 compare as 0..255

; Private RAM the spawn code addresses absolutely.
SPAWN_LEFT    = $0570
SPAWN_RIGHT   = $0571
DESPAWN_LEFT  = $0572
DESPAWN_RIGHT = $0573

.segment "HEADER"
        .byte "NES", $1A
        .byte 8                 ; 8 x 16 KiB PRG
        .byte 16                ; 16 x 8 KiB CHR
        .byte $41               ; mapper 4, vertical mirroring
        .byte $00
        .res 8, 0

.segment "ZEROPAGE"
tmp:          .res 8
ptr:          .res 2
ptr2:         .res 2
snd_ptr:      .res 2
snd_tmp:      .res 1
mus_ptr:      .res 4
nmi_count:    .res 1
frame_ready:  .res 1
nmi_skip:     .res 1
pal_dirty:    .res 1
pad:          .res 1
pad_new:      .res 1
scene:        .res 1
scene_id:     .res 1
action:       .res 1
cam_x:        .res 2
cam_col:      .res 1
scroll_x:     .res 1
ppu_ctrl:     .res 1
col_pending:  .res 1
col_addr:     .res 2
col_attr_hi:  .res 1
col_attr_lo:  .res 1
col_tiles:    .res 1
col_attrs:    .res 1
status_on:    .res 1
status_want:  .res 1
status_dirty: .res 1
drawn_left:   .res 1
drawn_right:  .res 1
map_rows:     .res 1
oam_idx:      .res 1
spr_sx:       .res 2
spr_sy:       .res 2
spr_attr:     .res 1
spr_base:     .res 1
spr_hflip:    .res 1
spr_vflip:    .res 1
spr_dx:       .res 1
spr_dy:       .res 1
spr_cols:     .res 1
spr_step:     .res 1
spr_left:     .res 1
lay:          .res 2
px:           .res 2
py:           .res 2
qx:           .res 2
qy:           .res 2
ppx:          .res 2
ppy:          .res 2
on_ground:    .res 1
invuln:       .res 1
obj_list:     .res 2
entry_count:  .res 1
ent_idx:      .res 1
save_x:       .res 1
world_entrance: .res 1
world_path:   .res 1            ; the path the marker walks: 0 upper, 1 lower

; A pixel position, high byte in tmp and low byte in A, divided by 16: the
; metatile column in A (tmp keeps what is left of the high byte).
.macro PIXELS_TO_METATILE
        .repeat 4
        lsr tmp
        ror a
        .endrepeat
.endmacro

.segment "CODE"

reset:
        sei
        cld
        ldx #$40
        stx $4017
        ldx #$FF
        txs
        inx
        stx $2000
        stx $2001
        stx $4010
        stx $E000
        bit $2002
:       bit $2002
        bpl :-
        txa
:       sta $00,x
        sta $0100,x
        sta $0300,x
        sta $0400,x
        sta $0500,x
        sta $0600,x
        sta $0700,x
        inx
        bne :-
        lda #$FF
:       sta OAM,x
        inx
        bne :-
:       bit $2002
        bpl :-
        ; Banks: sound at $8000, layouts and tables at $A000, sprites from CHR 8-11.
        ldx #6
        lda #1
        jsr set_bank
        ldx #7
        lda #0
        jsr set_bank
        ldx #2
        lda #8
        jsr set_bank
        ldx #3
        lda #9
        jsr set_bank
        ldx #4
        lda #10
        jsr set_bank
        ldx #5
        lda #11
        jsr set_bank
        ldx #1
        lda #4
        jsr set_bank
        lda #0
        sta $A000               ; vertical mirroring
        lda #$80
        sta $A001               ; PRG RAM on
        ; clear cartridge RAM
        lda #$60
        sta ptr+1
        lda #0
        sta ptr
        tay
:       sta (ptr),y
        iny
        bne :-
        inc ptr+1
        ldx ptr+1
        cpx #$80
        bne :-
        ; tables the sprite layouts refer to
        ldx #3
:       lda layout_attr_init,x
        sta LAYOUT_ATTR,x
        lda spr_pal_init,x
        sta SPR_PAL_TABLE,x
        dex
        bpl :-
        ; class n uses palette n AND 3
        ldx #15
:       txa
        and #3
        sta CLASS_PAL,x
        dex
        bpl :-
        lda #$03
        sta LIVES
        sta HEALTH
        jsr sound_init
        lda #CTRL_BASE
        sta ppu_ctrl
        sta $2000
        lda #1
        sta nmi_skip
        cli
        jsr start_title

main_loop:
        jsr read_pad
        lda scene
        cmp #SCENE_MAP
        beq @map
        bcs @play
        jsr title_update
        jmp @frame
@map:   jsr world_update
        jmp @frame
@play:  jsr play_update
@frame: jsr build_oam
        lda cam_x
        sta scroll_x
        lda cam_x+1
        and #1
        ora #CTRL_BASE
        sta ppu_ctrl
        lda #1
        sta frame_ready
        jsr wait_nmi
        lda action
        beq main_loop
        ldx #ACTION_NONE
        stx action
        cmp #ACTION_DIE
        bne :+
        jsr lose_life
        jmp main_loop
:       jsr start_world
        jmp main_loop

; ---- Frame and hardware helpers ---------------------------------------------

wait_nmi:
        lda nmi_count
:       cmp nmi_count
        beq :-
        rts

; X = MMC3 bank register, A = bank.
set_bank:
        stx $8000
        sta $8001
        rts

read_pad:
        lda pad
        sta tmp
        lda #1
        sta $4016
        lda #0
        sta $4016
        ldx #8
:       lda $4016
        lsr a
        ror pad
        dex
        bne :-
        lda tmp
        eor #$FF
        and pad
        sta pad_new
        rts

; Turns rendering off at the next frame and leaves the PPU to the main code.
ppu_off:
        lda #0
        sta PPU_MASK_COPY
        sta status_on
        jsr wait_nmi
        lda #1
        sta nmi_skip
        rts

; Hands the PPU back to the frame handler with this scene's picture.
ppu_on:
        jsr build_oam
        lda cam_x
        sta scroll_x
        lda cam_x+1
        and #1
        ora #CTRL_BASE
        sta ppu_ctrl
        lda #1
        sta pal_dirty
        lda #0
        sta col_pending
        sta status_dirty
        sta nmi_skip
        lda status_want
        sta status_on
        lda #MASK_ON
        sta PPU_MASK_COPY
        lda #1
        sta frame_ready
        jmp wait_nmi

clear_nametables:
        lda #$20
        sta $2006
        lda #0
        sta $2006
        ldx #8
        tay
:       sta $2007
        iny
        bne :-
        dex
        bne :-
        rts

nmi:
        pha
        txa
        pha
        tya
        pha
        lda nmi_skip
        bne @sound
        bit $2002               ; the split leaves the address latch half written
        lda frame_ready
        beq @scroll
        lda #0
        sta $2003
        lda #>OAM
        sta $4014
        lda pal_dirty
        beq :+
        jsr upload_palette
:       lda col_pending
        beq :+
        jsr flush_column
        jmp @ready
:       lda status_dirty
        beq @ready
        jsr flush_status
@ready: lda #0
        sta frame_ready
@scroll:
        lda PPU_MASK_COPY
        sta $2001
        bit $2002
        lda scroll_x
        sta $2005
        lda #0
        sta $2005
        lda ppu_ctrl
        sta $2000
        lda status_on
        beq :+
        lda #STATUS_LATCH
        sta $C000
        sta $C001
        sta $E001
        jmp @sound
:       sta $E000
@sound: jsr sound_update
        inc nmi_count
        pla
        tay
        pla
        tax
        pla
        rti

; The status bar: from the split on, show nametable 0 unscrolled.
irq:
        pha
        lda $2002
        lda #CTRL_BASE
        sta $2000
        lda #0
        sta $2005
        sta $E000
        pla
        rti

upload_palette:
        lda #$3F
        sta $2006
        ldx #0
        stx $2006
:       lda PAL_BUF,x
        sta $2007
        inx
        cpx #32
        bne :-
        lda #0
        sta pal_dirty
        rts

; Writes the prepared metatile column (two tile columns and its attribute bytes).
flush_column:
        lda ppu_ctrl
        ora #$04
        sta $2000
        lda col_addr+1
        sta $2006
        lda col_addr
        sta $2006
        ldx #0
:       lda COL_LEFT,x
        sta $2007
        inx
        cpx col_tiles
        bne :-
        lda col_addr+1
        sta $2006
        ldx col_addr
        inx
        stx $2006
        ldx #0
:       lda COL_RIGHT,x
        sta $2007
        inx
        cpx col_tiles
        bne :-
        lda ppu_ctrl
        sta $2000
        ldx #0
:       lda col_attr_hi
        sta $2006
        txa
        asl a
        asl a
        asl a
        ora col_attr_lo
        sta $2006
        lda COL_ATTR,x
        sta $2007
        inx
        cpx col_attrs
        bne :-
        lda #0
        sta col_pending
        rts

flush_status:
        lda #$23
        sta $2006
        lda #$84
        sta $2006
        ldx #0
:       lda STATUS_BUF,x
        sta $2007
        inx
        cpx #24
        bne :-
        lda #0
        sta status_dirty
        rts

; ---- Title screen -----------------------------------------------------------

start_title:
        jsr ppu_off
        lda #SCENE_TITLE
        sta scene
        lda #0
        sta LEVEL
        sta MAP_W
        sta MAP_H
        sta WORLD_MAP_FLAG
        sta status_want
        sta cam_x
        sta cam_x+1
        sta world_entrance
        jsr clear_objects
        ldx #0
        lda #$24
        jsr set_bank
        jsr clear_nametables
        ; text and logo, then the night sky's stars
        lda #<title_text
        sta ptr
        lda #>title_text
        sta ptr+1
        jsr put_vram_list
        lda #<title_stars
        sta ptr
        lda #>title_stars
        sta ptr+1
        jsr put_vram_list
        ldx #0
:       lda title_attr,x
        sta tmp
        lda title_attr+1,x
        beq @pal
        sta $2006
        lda tmp
        sta $2006
        lda title_attr+2,x
        sta $2007
        inx
        inx
        inx
        bne :-
@pal:   ldx #31
:       lda pal_title,x
        sta PAL_BUF,x
        dex
        bpl :-
        lda #0
        jsr music_start
        jmp ppu_on

; Writes a list at ptr of (VRAM address, count, bytes) runs, ended by
; address 0, to the PPU; a list holds at most 256 bytes.
put_vram_list:
        ldy #0
@line:  lda (ptr),y
        iny
        tax
        lda (ptr),y
        beq @done
        iny
        sta $2006
        stx $2006
        lda (ptr),y
        iny
        tax
:       lda (ptr),y
        iny
        sta $2007
        dex
        bne :-
        jmp @line
@done:  rts

title_update:
        lda pad_new
        and #BUTTON_START | BUTTON_A
        beq :+
        lda #SFX_ENTER
        jsr sfx_play
        lda #ACTION_EXIT
        sta action
:       rts

; ---- Scene loading ------------------------------------------------------------

; X = scene descriptor. Loads metatiles, map, palette and object list, and
; draws the screen at the current camera. The PPU must be off.
load_scene:
        stx scene_id
        lda scene_status,x
        sta status_want
        ldy #15
        cmp #0
        beq :+
        dey
:       sty map_rows
        ; background tiles
        lda scene_set,x
        beq :+
        lda #2
:       ldx #0
        jsr set_bank
        ; zero the metatile tables and row pointers
        lda #0
        tax
:       sta MT_TL,x
        sta MT_TR,x
        sta MT_BL,x
        sta MT_BR,x
        sta MT_CLASS,x
        sta MT_BEH,x
        inx
        bne :-
        ldx #159
:       sta ROW_LO,x
        sta ROW_HI,x
        dex
        bne :-
        sta ROW_LO
        sta ROW_HI
        ; copy the metatile set: six rows of `count` bytes
        ldx scene_id
        lda scene_set,x
        bne @world
        lda #<mt_level
        sta ptr
        lda #>mt_level
        sta ptr+1
        lda #MT_LEVEL_COUNT
        bne @set
@world: lda #<mt_world
        sta ptr
        lda #>mt_world
        sta ptr+1
        lda #MT_WORLD_COUNT
@set:   sta tmp                 ; count
        lda #>MT_TL
        sta ptr2+1
        lda #0
        sta ptr2
        ldx #6
@row:   ldy #0
:       lda (ptr),y
        sta (ptr2),y
        iny
        cpy tmp
        bne :-
        lda ptr
        clc
        adc tmp
        sta ptr
        bcc :+
        inc ptr+1
:       inc ptr2+1
        dex
        bne @row
        ; map and row pointers
        ldx scene_id
        lda scene_width,x
        sta MAP_W
        lda scene_height,x
        sta MAP_H
        lda scene_map_lo,x
        sta ptr
        lda scene_map_hi,x
        sta ptr+1
        lda #<MAP_DATA
        sta ptr2
        lda #>MAP_DATA
        sta ptr2+1
        ldx #0
@maprow:
        lda ptr2
        sta ROW_LO,x
        lda ptr2+1
        sta ROW_HI,x
        ldy #0
:       lda (ptr),y
        sta (ptr2),y
        iny
        cpy MAP_W
        bne :-
        tya
        clc
        adc ptr
        sta ptr
        bcc :+
        inc ptr+1
:       tya
        clc
        adc ptr2
        sta ptr2
        bcc :+
        inc ptr2+1
:       inx
        cpx MAP_H
        bne @maprow
        ; palette
        ldx scene_id
        lda scene_pal_lo,x
        sta ptr
        lda scene_pal_hi,x
        sta ptr+1
        ldy #31
:       lda (ptr),y
        sta PAL_BUF,y
        dey
        bpl :-
        ; objects
        lda scene_objs_lo,x
        sta obj_list
        lda scene_objs_hi,x
        sta obj_list+1
        ldy #0
        lda (obj_list),y
        sta entry_count
        lda #0
        ldx #31
:       sta ENTRY_STATE,x
        dex
        bpl :-
        jsr clear_objects
        ldx scene_id
        lda scene_song,x
        jmp music_start

; Draws the whole visible screen at the camera, and the status line.
draw_screen:
        jsr clear_nametables
        lda cam_col
        sta drawn_left
        sta drawn_right
@col:   lda drawn_right
        cmp MAP_W
        beq @done
        jsr prepare_column
        jsr flush_column
        inc drawn_right
        lda drawn_right
        sec
        sbc drawn_left
        cmp #17
        bne @col
@done:  lda status_want
        beq :+
        jsr build_status
        jsr flush_status
:       rts

clear_objects:
        ldx #15
        lda #0
:       sta OBJ_ACTIVE,x
        sta OBJ_LAYOUT,x
        sta OBJ_FLAGS,x
        sta OBJ_FRAME,x
        sta OBJ_XOFF,x
        sta OBJ_YOFF,x
        sta OBJ_HFLIP,x
        sta OBJ_VFLIP,x
        sta OBJ_AMASK,x
        sta OBJ_ABITS,x
        sta OBJ_VX,x
        sta OBJ_VY,x
        sta OBJ_TIMER,x
        dex
        bpl :-
        rts

; A = map column. Fills the column buffer with its tiles and attributes.
prepare_column:
        sta tmp                 ; column
        and #$0F
        asl a
        sta col_addr
        lsr a
        lsr a
        ora #$C0
        sta col_attr_lo
        lda tmp
        and #$10
        lsr a
        lsr a
        ora #$20
        sta col_addr+1
        ora #$03
        sta col_attr_hi
        lda map_rows
        asl a
        sta col_tiles
        ldx #0
        stx tmp+1               ; tile index
@tiles: lda ROW_LO,x
        sta ptr
        lda ROW_HI,x
        sta ptr+1
        ldy tmp
        lda (ptr),y
        tay
        stx tmp+2
        ldx tmp+1
        lda MT_TL,y
        sta COL_LEFT,x
        lda MT_TR,y
        sta COL_RIGHT,x
        lda MT_BL,y
        sta COL_LEFT+1,x
        lda MT_BR,y
        sta COL_RIGHT+1,x
        inx
        inx
        stx tmp+1
        ldx tmp+2
        inx
        cpx map_rows
        bne @tiles
        ; attribute bytes for the pair of columns this one belongs to
        lda tmp
        and #$FE
        sta tmp+3               ; left column of the pair
        lda map_rows
        lsr a
        sta col_attrs           ; 7 with the status bar, else 7 + the half row
        bcc :+
        inc col_attrs
:       ldx #0
@attr:  stx tmp+4
        txa
        asl a
        sta tmp+5               ; top row
        lda #0
        sta tmp+6
        ldx tmp+5
        inx
        ldy tmp+3
        iny
        jsr palette_at          ; bottom right
        jsr palette_at_left     ; bottom left
        ldx tmp+5
        ldy tmp+3
        iny
        jsr palette_at          ; top right
        jsr palette_at_left     ; top left
        ldx tmp+4
        lda tmp+6
        sta COL_ATTR,x
        inx
        cpx col_attrs
        bne @attr
        lda #1
        sta col_pending
        rts

palette_at_left:
        ldy tmp+3
; X = row, Y = column: shifts the metatile's palette into tmp+6.
palette_at:
        lda #0
        cpx map_rows
        bcs :+
        lda ROW_LO,x
        sta ptr
        lda ROW_HI,x
        sta ptr+1
        lda (ptr),y
        tay
        lda MT_CLASS,y
        and #$0F
        tay
        lda CLASS_PAL,y
        and #3
:       asl tmp+6
        asl tmp+6
        ora tmp+6
        sta tmp+6
        rts

; Keeps the nametables one column ahead of the camera on each side.
stream_columns:
        lda cam_col
        clc
        adc #17
        cmp MAP_W
        bcc :+
        lda MAP_W
:       cmp drawn_right
        beq @left
        bcc @left
        lda drawn_right
        jsr prepare_column
        inc drawn_right
        lda drawn_right
        sec
        sbc drawn_left
        cmp #33
        bcc :+
        inc drawn_left
:       rts
@left:  lda cam_col
        cmp drawn_left
        bcs @done
        dec drawn_left
        lda drawn_left
        jsr prepare_column
        lda drawn_right
        sec
        sbc drawn_left
        cmp #33
        bcc @done
        dec drawn_right
@done:  rts

; ---- Status bar ---------------------------------------------------------------

update_status:
        lda QUIBS
        cmp STATUS_SHOWN
        bne build_status_dirty
        lda LIVES
        cmp STATUS_SHOWN+1
        bne build_status_dirty
        lda HEALTH
        cmp STATUS_SHOWN+2
        bne build_status_dirty
        rts
build_status_dirty:
        jsr build_status
        lda #1
        sta status_dirty
        rts

build_status:
        ldx #23
        lda #$80
:       sta STATUS_BUF,x
        dex
        bpl :-
        lda #$81
        sta STATUS_BUF+0
        lda #$82
        sta STATUS_BUF+10
        lda #$83
        sta STATUS_BUF+19
        lda #$84
        sta STATUS_BUF+1
        sta STATUS_BUF+11
        sta STATUS_BUF+20
        lda QUIBS
        sta STATUS_SHOWN
        ldx #2
        jsr put_bcd
        lda LIVES
        sta STATUS_SHOWN+1
        ldx #21
        jsr put_bcd
        lda HEALTH
        sta STATUS_SHOWN+2
        cmp #10
        bcc :+
        lda #9
:       jsr digit_tile
        sta STATUS_BUF+12
        rts

; A = BCD byte, X = buffer position of the tens digit.
put_bcd:
        pha
        lsr a
        lsr a
        lsr a
        lsr a
        jsr digit_tile
        sta STATUS_BUF,x
        pla
        and #$0F
        jsr digit_tile
        sta STATUS_BUF+1,x
        rts

; A = digit 0-9 → its tile in the game font.
digit_tile:
        cmp #10
        bcc :+
        lda #9
:       cmp #6
        bcs :+
        adc #$AA
        rts
:       adc #$B6 - 1            ; carry is set
        rts

; ---- World map --------------------------------------------------------------

start_world:
        jsr ppu_off
        lda #SCENE_MAP
        sta scene
        lda #LEVEL_WORLD
        sta LEVEL
        lda #1
        sta WORLD_MAP_FLAG
        lda #0
        sta cam_x
        sta cam_x+1
        sta cam_col
        ldx #SCENE_WORLD
        jsr load_scene
        jsr draw_screen
        ; the walker on the path, at the entrance last taken
        ldx #1
        lda #TYPE_MARKER
        sta OBJ_LAYOUT,x
        sta OBJ_ACTIVE,x
        lda #$04
        sta OBJ_FLAGS,x
        ldy world_entrance
        lda entrance_path,y
        sta world_path
        lda entrance_col,y
        jsr column_middle
        sta px
        lda #0
        sta px+1
        sta py+1
        jsr put_marker
        jsr spawn_update
        jmp ppu_on

; The entrances in warp-table order: map column and path. The first two are
; the ends of the upper path.
entrance_col:   .byte 3, 13, 5, 7, 9, 11, 4, 6, 9, 11
entrance_path:  .byte 0, 0, 0, 0, 0, 0, 1, 1, 1, 1
; Per path: the row the marker stands on and the ends it walks between.
path_ground:    .byte 7 * 16, 13 * 16
path_left:      .byte 3 * 16 + 8, 4 * 16 + 8
path_right:     .byte 13 * 16 + 8, 11 * 16 + 8

; A = map column → the x of its middle.
column_middle:
        asl a
        asl a
        asl a
        asl a
        ora #8
        rts

; The marker (slot 1) at px on its path, kept between the path's ends.
put_marker:
        ldy world_path
        lda px
        cmp path_left,y
        bcs :+
        lda path_left,y
:       cmp path_right,y
        bcc :+
        lda path_right,y
:       sta px
        lda path_ground,y
        sta py
        ldx #1
        jmp set_pos

; Left and Right walk along the path, Up and Down hop to the other path,
; A or Start enters the entrance under the marker.
world_update:
        ldx #1
        jsr get_pos
        lda pad_new
        and #BUTTON_UP
        beq :+
        lda #0
        sta world_path
:       lda pad_new
        and #BUTTON_DOWN
        beq :+
        lda #1
        sta world_path
:       lda pad
        and #BUTTON_RIGHT
        beq :+
        inc px
        lda #0
        sta OBJ_HFLIP+1
:       lda pad
        and #BUTTON_LEFT
        beq :+
        dec px
        lda #1
        sta OBJ_HFLIP+1
:       jsr put_marker
        lda pad_new
        and #BUTTON_A | BUTTON_START
        beq @done
        ldx #ENTRANCES - 1
@find:  lda entrance_path,x
        cmp world_path
        bne @next
        lda entrance_col,x
        jsr column_middle
        cmp px
        beq @enter
@next:  dex
        bpl @find
@done:  rts
@enter: jmp enter_entrance

; ---- Level play ---------------------------------------------------------------

; A = level number: the world map, a picture (scenery.s), an edge room
; (edge_rooms.s) or a level with a scene of its own; every other number plays
; the scrolling level.
start_level:
        cmp #LEVEL_WORLD
        bne :+
        jmp start_world
:       jsr start_scene
        bcc :+
        rts
:       sta LEVEL
        jsr ppu_off
        lda #SCENE_PLAY
        sta scene
        lda #0
        sta WORLD_MAP_FLAG
        sta invuln
        sta on_ground
        ldx #SCENE_LEVEL
        lda LEVEL
        cmp #LEVEL_ROOM
        bne :+
        ldx #SCENE_ROOM
:       cmp #LEVEL_ROOM2
        bne :+
        ldx #SCENE_ROOM2
:       cmp #LEVEL_ARENA
        bne :+
        ldx #SCENE_ARENA
:       cmp #LEVEL_EXITS
        bne :+
        ldx #SCENE_EXITS
:       cmp #LEVEL_ENTRIES
        bne :+
        ldx #SCENE_ENTRIES
:       jsr scenery_scene
        jsr load_scene
; The player, the camera and the screen of the scene just loaded.
start_level_cast:
        ldx #1
        lda #TYPE_PLAYER
        sta OBJ_LAYOUT,x
        sta OBJ_ACTIVE,x
        lda #$04
        sta OBJ_FLAGS,x
        ldy scene_id
        lda scene_start_col,y
        sta px
        lda #0
        sta px+1
        sta py+1
        ldy #4
:       asl px
        rol px+1
        dey
        bne :-
        lda px
        ora #8
        sta px
        lda #GROUND_Y
        sta py
        jsr set_pos
        ; the camera object
        lda #1
        sta OBJ_ACTIVE
        lda #128
        sta OBJ_XOFF
        lda #120
        sta OBJ_YOFF
        jsr camera_update
        jsr draw_screen
        jsr spawn_update
        jmp ppu_on

play_update:
        lda scene
        cmp #SCENE_PICTURE
        bne :+
        jmp picture_update
:       lda pad_new
        and #BUTTON_SELECT
        beq :+
        lda #ACTION_EXIT
        sta action
        rts
:       jsr player_update
        ldx #1
        jsr get_pos
        lda px
        sta ppx
        lda px+1
        sta ppx+1
        lda py
        sta ppy
        lda py+1
        sta ppy+1
        jsr camera_update
        jsr spawn_update
        jsr objects_update
        jsr stream_columns
        jsr update_status
        ; leaving: the far end of the level, or a one-screen scene's door
        lda MAP_W
        cmp #17
        bcc @room
        lda MAP_W
        sec
        sbc #2
        jsr times16
        lda ppx+1
        cmp tmp+1
        bcc @done
        bne @exit
        lda ppx
        cmp tmp
        bcc @done
@exit:  lda #ACTION_EXIT
        sta action
@done:  rts
@room:  lda pad_new
        and #BUTTON_UP
        beq @done
        lda ppx+1
        bne @done
        lda ppx
        cmp #40
        bcc @exit
        rts

; A → tmp/tmp+1 = A x 16.
times16:
        sta tmp
        lda #0
        sta tmp+1
        ldy #4
:       asl tmp
        rol tmp+1
        dey
        bne :-
        rts

; The camera keeps the player in the middle, within the map; slot 0 holds
; it as the game's camera object (position + offsets).
camera_update:
        ldx #1
        jsr get_pos
        lda px
        sec
        sbc #128
        sta cam_x
        lda px+1
        sbc #0
        sta cam_x+1
        bpl :+
        lda #0
        sta cam_x
        sta cam_x+1
:       lda MAP_W
        sec
        sbc #16
        jsr times16             ; furthest camera x
        lda cam_x+1
        cmp tmp+1
        bcc @ok
        bne @clamp
        lda cam_x
        cmp tmp
        bcc @ok
@clamp: lda tmp
        sta cam_x
        lda tmp+1
        sta cam_x+1
@ok:    lda cam_x+1
        sta tmp
        lda cam_x
        PIXELS_TO_METATILE
        sta cam_col
        ; camera object: (camera + offset) x 4
        lda cam_x
        clc
        adc #128
        sta px
        lda cam_x+1
        adc #0
        sta px+1
        lda #120
        sta py
        lda #0
        sta py+1
        ldx #0
        jmp set_pos

player_update:
        ldx #1
        ; flashing while hurt
        lda #0
        sta OBJ_AMASK+1
        lda invuln
        beq :+
        dec invuln
        and #4
        beq :+
        lda #3
        sta OBJ_AMASK+1
        sta OBJ_ABITS+1
:       lda #0
        sta OBJ_VX+1
        lda pad
        and #BUTTON_RIGHT
        beq :+
        lda #6
        sta OBJ_VX+1
        lda #0
        sta OBJ_HFLIP+1
:       lda pad
        and #BUTTON_LEFT
        beq :+
        lda #<-6
        sta OBJ_VX+1
        lda #1
        sta OBJ_HFLIP+1
        ; horizontal move, undone against walls
:       lda OBJ_X_LO+1
        sta tmp+6
        lda OBJ_X_HI+1
        sta tmp+7
        jsr add_vx
        lda OBJ_VX+1
        beq @vertical
        jsr get_pos
        ldy #5
        lda OBJ_VX+1
        bpl :+
        ldy #<-6
:       tya
        jsr set_qx
        lda #2
        jsr probe_up
        bne @block
        lda #12
        jsr probe_up
        bne @block
        lda #21
        jsr probe_up
        beq @vertical
@block: lda tmp+6
        sta OBJ_X_LO+1
        lda tmp+7
        sta OBJ_X_HI+1
@vertical:
        lda on_ground
        beq @air
        lda pad_new
        and #BUTTON_A
        beq @air
        lda #<-22
        sta OBJ_VY+1
        lda #0
        sta on_ground
        lda #SFX_JUMP
        jsr sfx_play
@air:   ; a short hop when A is let go early
        lda OBJ_VY+1
        bpl @fall
        cmp #<-8
        bcs @fall
        lda pad
        and #BUTTON_A
        bne @fall
        lda #<-8
        sta OBJ_VY+1
@fall:  lda OBJ_VY+1
        bmi :+
        cmp #24
        bcs :++
:       inc OBJ_VY+1
:       lda OBJ_Y_LO+1
        sta tmp+6
        lda OBJ_Y_HI+1
        sta tmp+7
        ldx #1
        jsr add_vy
        jsr get_pos
        lda OBJ_VY+1
        bmi @rising
        ; landing
        lda #<-5
        jsr set_qx
        lda #0
        jsr probe_up
        bne @land
        lda #4
        jsr set_qx
        lda #0
        jsr probe_up
        bne @land
        lda #0
        sta on_ground
        jmp @hazards
@land:  lda py
        and #$F0
        sta py
        jsr set_pos_y
        lda #0
        sta OBJ_VY+1
        lda #1
        sta on_ground
        jmp @hazards
@rising:
        lda #0
        sta on_ground
        lda #<-5
        jsr set_qx
        lda #22
        jsr probe_up
        bne @bump
        lda #4
        jsr set_qx
        lda #22
        jsr probe_up
        beq @hazards
@bump:  lda tmp+6
        sta OBJ_Y_LO+1
        lda tmp+7
        sta OBJ_Y_HI+1
        lda #0
        sta OBJ_VY+1
        jsr get_pos
@hazards:
        ; below the map: a life is lost
        lda py+1
        bne @pit
        lda py
        cmp #240
        bcs @pit
        ; lava: hurts and throws the player up
        lda #0
        jsr set_qx
        lda #4
        jsr probe_tile
        cmp #10
        bne @anim
        lda #<-24
        sta OBJ_VY+1
        jsr hurt
        jmp @anim
@pit:   lda #ACTION_DIE
        sta action
        rts
@anim:  ldy #3
        lda on_ground
        beq :+
        ldy #0
        lda OBJ_VX+1
        beq :+
        lda nmi_count
        lsr a
        lsr a
        lsr a
        and #1
        tay
        iny
:       sty OBJ_FRAME+1
        rts

; qx = px + signed A.
set_qx:
        ldy #0
        ora #0
        bpl :+
        dey
:       clc
        adc px
        sta qx
        tya
        adc px+1
        sta qx+1
        rts

; qy = py - signed A; returns the solidity of the metatile at (qx, qy) (Z clear = solid).
probe_up:
        jsr probe_tile
        tay
        lda mt_level_solid,y
        rts

; qy = py - signed A; returns the metatile at (qx, qy): outside the map's sides a
; wall, above or below it sky.
probe_tile:
        sta tmp
        ldy #0
        ora #0
        bpl :+
        dey
:       sty tmp+1
        lda py
        sec
        sbc tmp
        sta qy
        lda py+1
        sbc tmp+1
        sta qy+1
        stx save_x
        bmi @sky
        cmp #1
        bcs @sky                ; below row 15
        lda qy
        lsr a
        lsr a
        lsr a
        lsr a
        cmp MAP_H
        bcs @sky
        tax
        lda qx+1
        bmi @wall
        sta tmp
        lda qx
        PIXELS_TO_METATILE
        ldy tmp
        bne @wall
        cmp MAP_W
        bcs @wall
        tay
        lda ROW_LO,x
        sta ptr
        lda ROW_HI,x
        sta ptr+1
        lda (ptr),y
        ldx save_x
        rts
@sky:   lda #0
        ldx save_x
        rts
@wall:  lda #3
        ldx save_x
        rts

; X = slot: px, py = its position in pixels.
get_pos:
        lda OBJ_X_HI,x
        sta px+1
        lda OBJ_X_LO,x
        lsr px+1
        ror a
        lsr px+1
        ror a
        sta px
        lda OBJ_Y_HI,x
        sta py+1
        lda OBJ_Y_LO,x
        lsr py+1
        ror a
        lsr py+1
        ror a
        sta py
        rts

; X = slot: its position becomes px, py (pixels).
set_pos:
        lda px+1
        sta tmp
        lda px
        asl a
        rol tmp
        asl a
        rol tmp
        sta OBJ_X_LO,x
        lda tmp
        sta OBJ_X_HI,x
; X = slot: its y position becomes py (pixels).
set_pos_y:
        lda py+1
        sta tmp
        lda py
        asl a
        rol tmp
        asl a
        rol tmp
        sta OBJ_Y_LO,x
        lda tmp
        sta OBJ_Y_HI,x
        rts

; X = slot: position += velocity (quarter pixels).
add_vx:
        ldy #0
        lda OBJ_VX,x
        bpl :+
        dey
:       clc
        adc OBJ_X_LO,x
        sta OBJ_X_LO,x
        tya
        adc OBJ_X_HI,x
        sta OBJ_X_HI,x
        rts

add_vy:
        ldy #0
        lda OBJ_VY,x
        bpl :+
        dey
:       clc
        adc OBJ_Y_LO,x
        sta OBJ_Y_LO,x
        tya
        adc OBJ_Y_HI,x
        sta OBJ_Y_HI,x
        rts

hurt:
        lda invuln
        bne @done
        lda #90
        sta invuln
        lda #NOISE_HURT
        jsr noise_play
        dec HEALTH
        bne @done
        lda #ACTION_DIE
        sta action
@done:  rts

lose_life:
        lda #NOISE_DIE
        jsr noise_play
        lda #3
        sta HEALTH
        lda LIVES
        beq @over
        sec
        sbc #1
        tax
        and #$0F
        cmp #$0F
        txa
        bcc :+
        sbc #6                  ; BCD borrow: $10 - 1 = $09
:       sta LIVES
        bne @again
@over:  lda #$03
        sta LIVES
        lda #0
        sta QUIBS
        jmp start_title
@again: lda LEVEL
        jmp start_level

; ---- Objects ----------------------------------------------------------------

objects_update:
        ldx #2
@loop:  lda OBJ_LAYOUT,x
        beq @next
        cmp #TYPE_WALKER
        bne :+
        jsr walker_update
        jmp @touch
:       cmp #TYPE_BIRD
        bne :+
        jsr bird_update
        jmp @touch
:       cmp #TYPE_QUIB
        bne @next
        lda nmi_count
        lsr a
        lsr a
        lsr a
        and #3
        sta OBJ_FRAME,x
@touch: jsr touch_player
@next:  inx
        cpx #16
        bne @loop
        rts

walker_update:
        jsr add_vx
        jsr get_pos
        lda #12
        ldy OBJ_VX,x
        bpl :+
        lda #<-4
:       jsr set_qx
        lda #8
        jsr probe_up
        beq @floor
        jsr open_side
        bne @turn
@floor: lda #<-1
        jsr probe_up
        bne @walk
@turn:  lda #0
        sec
        sbc OBJ_VX,x
        sta OBJ_VX,x
@walk:  lda OBJ_VX,x
        asl a
        lda #0
        rol a
        eor #1
        sta OBJ_HFLIP,x
        lda nmi_count
        lsr a
        lsr a
        lsr a
        lsr a
        and #1
        sta OBJ_FRAME,x
        rts

; After a wall probe at qx: A = 0 when the wall is only the map's side in
; the exits and entries rooms, whose walkers walk out of and into the
; screen there.
open_side:
        lda LEVEL
        cmp #LEVEL_EXITS
        beq :+
        cmp #LEVEL_ENTRIES
        bne :++
:       lda qx+1
        beq :+
        lda #0
        rts
:       lda #1
        rts

bird_update:
        jsr add_vx
        inc OBJ_TIMER,x
        lda OBJ_TIMER,x
        lsr a
        and #31
        tay
        lda OBJ_BASE_Y,x
        clc
        adc bob,y
        sta py
        lda #0
        sta py+1
        jsr set_pos_y
        lda OBJ_TIMER,x
        lsr a
        lsr a
        lsr a
        and #1
        sta OBJ_FRAME,x
        rts

bob:    .byte 0,1,2,4,5,6,7,7,8,7,7,6,5,4,2,1,0,<-1,<-2,<-4,<-5,<-6,<-7,<-7,<-8,<-7,<-7,<-6,<-5,<-4,<-2,<-1

; X = slot: what happens when the object and the player meet.
touch_player:
        jsr get_pos
        ; dx = px + 4 - player x, within -11..11
        lda px
        clc
        adc #4
        sta tmp
        lda px+1
        adc #0
        sta tmp+1
        lda tmp
        sec
        sbc ppx
        sta tmp
        lda tmp+1
        sbc ppx+1
        jsr near12
        bcs :+
        rts
:
        ; dy = py - player y, within -17..17
        lda py
        sec
        sbc ppy
        sta tmp
        lda py+1
        sbc ppy+1
        jsr near18
        bcs :+
        rts
:
        lda OBJ_LAYOUT,x
        cmp #TYPE_QUIB
        beq @quib
        ; stomped when falling onto it from above
        lda OBJ_VY+1
        bmi @hurt
        beq @hurt
        lda py
        sec
        sbc #6
        cmp ppy
        bcc @hurt
        lda #<-16
        sta OBJ_VY+1
        lda #SFX_STOMP
        jsr sfx_play
        jmp remove_for_good
@hurt:  jmp hurt
@quib:  lda #SFX_QUIB
        jsr sfx_play
        lda QUIBS
        cmp #$99
        beq remove_for_good
        clc
        adc #1
        tay
        and #$0F
        cmp #$0A
        tya
        bcc :+
        adc #5                  ; carry set: +6
:       sta QUIBS
remove_for_good:
        ldy OBJ_ENTRY,x
        lda #ENTRY_GONE
        sta ENTRY_STATE,y
free_slot:
        lda #0
        sta OBJ_LAYOUT,x
        sta OBJ_ACTIVE,x
        rts

; A:tmp = a signed difference; carry set when it lies within -11..11.
near12:
        ldy #12
        bne near
near18:
        ldy #18
near:   sty tmp+2
        cmp #0
        beq @pos
        cmp #$FF
        bne @no
        lda tmp
        clc
        adc tmp+2
        bcs @yes                ; -N < d
        clc
        rts
@pos:   lda tmp
        cmp tmp+2               ; d < N
        bcs @no
@yes:   sec
        rts
@no:    clc
        rts

; X = slot: its map column.
obj_col:
        lda OBJ_X_LO,x
        asl a
        lda OBJ_X_HI,x
        rol a
        sta tmp
        lda OBJ_X_LO,x
        asl a
        asl a
        lda tmp
        rol a
        rts

; ---- Sprites ------------------------------------------------------------------

; Draws every object into the sprite page from its layout, front layers
; first; the sprites after them are the leftovers: the counters.
build_oam:
        lda #0
        sta oam_idx
        lda #$0C
        jsr draw_layer
        lda #$04
        jsr draw_layer
        lda #$00
        jsr draw_layer
        jsr picture_sprites
        ldx oam_idx
        stx OAM_LEFTOVER
        jsr draw_counters
        ldx oam_idx
        lda #$FF
:       sta OAM,x
        inx
        inx
        inx
        inx
        bne :-
        rts

; In a scrolling level the status bar's figures are drawn again as sprites at
; the top of the screen, after the objects' sprites. A widescreen player
; redraws such a level from its map and leaves out the bar's rows, but shows
; the leftover sprites as they are.
COUNTERS_Y    = 8 - 1           ; OAM y is one less than the row
COUNTER_DIGITS = $E0            ; sprite tiles of 0..9

draw_counters:
        lda status_on
        beq @done
        lda MAP_W
        cmp #17
        bcc @done
        ldy #0
@next:  lda counter_x,y
        beq @done
        ldx oam_idx
        cpx #252
        bcs @done
        sta OAM+3,x
        lda #COUNTERS_Y
        sta OAM,x
        lda counter_attr,y
        sta OAM+2,x
        lda counter_of,y
        beq @fixed
        tax                     ; the counter's address in page 5
        lda $0500,x
        ldx counter_tile,y      ; 0 its ones, 1 its tens, 2 its value
        beq @ones
        dex
        bne @value
        lsr a
        lsr a
        lsr a
        lsr a
@ones:  and #$0F
@value: cmp #10
        bcc :+
        lda #9
:       clc
        adc #COUNTER_DIGITS
        bne @put
@fixed: lda counter_tile,y
@put:   ldx oam_idx
        sta OAM+1,x
        txa
        clc
        adc #4
        sta oam_idx
        iny
        bne @next
@done:  rts

; Eight sprites, as many as one line can show: quib icon and quibs, heart and
; health, life icon and lives, where the bar shows them.
counter_x:      .byte 32, 40, 48, 112, 120, 184, 192, 200, 0
counter_of:     .byte 0, <QUIBS, <QUIBS, 0, <HEALTH, 0, <LIVES, <LIVES
counter_tile:   .byte $EA, 1, 0, $EB, 2, $EC, 1, 0
counter_attr:   .byte 2, 0, 0, 1, 0, 0, 0, 0

; A = layer bits.
draw_layer:
        sta tmp+7
        ldx #1
:       lda OBJ_LAYOUT,x
        beq @next
        lda OBJ_FLAGS,x
        and #$0C
        cmp tmp+7
        bne @next
        stx save_x
        jsr draw_object
        ldx save_x
@next:  inx
        cpx #16
        bne :-
        rts

; X = slot.
draw_object:
        jsr get_pos
        lda px
        sec
        sbc cam_x
        sta spr_sx
        lda px+1
        sbc cam_x+1
        sta spr_sx+1
        lda py
        sta spr_sy
        lda py+1
        sta spr_sy+1
        lda OBJ_HFLIP,x
        sta spr_hflip
        lda OBJ_VFLIP,x
        sta spr_vflip
        ldy OBJ_LAYOUT,x
        lda lay_tilebase,y
        sta spr_base
        lda lay_lolo,y
        sta ptr
        lda lay_lohi,y
        sta ptr+1
        lda lay_hilo,y
        sta ptr2
        lda lay_hihi,y
        sta ptr2+1
        ldy OBJ_FRAME,x
        lda (ptr),y
        sta lay
        lda (ptr2),y
        sta lay+1
        ; attribute: the slot's bits where its mask says, the layout's default elsewhere
        ldy #0
        lda (lay),y
        and #$7F
        tay
        lda OBJ_AMASK,x
        eor #$FF
        and LAYOUT_ATTR,y
        sta tmp
        lda OBJ_ABITS,x
        and OBJ_AMASK,x
        ora tmp
        sta spr_attr
        ldy #0
        lda (lay),y
        bpl :+
        jmp draw_list
:       ; grid form
        iny
        lda (lay),y
        sta tmp+1               ; gx
        iny
        lda (lay),y
        sta tmp+2               ; gy
        iny
        lda (lay),y
        sta spr_cols
        iny
        lda (lay),y
        sta tmp+3               ; rows
        lda spr_cols
        sec
        sbc #1
        cmp #8
        bcs @done
        lda tmp+3
        sec
        sbc #1
        cmp #8
        bcs @done
        lda #5
        sta tmp+4               ; next tile byte
        ; first row's y: gy - 8 rows, or gy when flipped (rows go upward)
        lda tmp+3
        asl a
        asl a
        asl a
        sta tmp+5
        lda tmp+2
        ldy spr_vflip
        bne :+
        sec
        sbc tmp+5
:       sta spr_dy
@row:   lda spr_cols
        asl a
        asl a
        sta tmp+5               ; 4 x columns
        ldy spr_hflip
        bne :+
        lda tmp+1
        sec
        sbc tmp+5
        ldy #8
        bne :++
:       lda tmp+1
        clc
        adc tmp+5
        sec
        sbc #8
        ldy #<-8
:       sta spr_dx
        sty spr_step
        lda spr_cols
        sta spr_left
@cell:  ldy tmp+4
        iny
        sty tmp+4
        dey
        lda (lay),y
        bmi :+
        jsr emit_sprite
:       lda spr_dx
        clc
        adc spr_step
        sta spr_dx
        dec spr_left
        bne @cell
        lda spr_vflip
        bne :+
        lda spr_dy
        clc
        adc #8
        jmp :++
:       lda spr_dy
        sec
        sbc #8
:       sta spr_dy
        dec tmp+3
        bne @row
@done:  rts

draw_list:
        lda #64
        sta spr_left
        ldy #1
@entry: lda (lay),y
        cmp #$80
        beq @done
        cmp #$81
        bne @tile
        iny
        lda (lay),y
        iny
        sty tmp+4
        tay
        lda SPR_PAL_TABLE,y
        and #3
        sta tmp
        lda spr_attr
        and #$FC
        ora tmp
        sta spr_attr
        ldy tmp+4
        jmp @count
@tile:  ldx spr_hflip
        beq :+
        eor #$FF
        clc
        adc #1
:       sta spr_dx
        iny
        lda (lay),y
        ldx spr_vflip
        beq :+
        eor #$FF
        clc
        adc #1
:       sta spr_dy
        iny
        lda (lay),y
        iny
        sty tmp+4
        jsr emit_sprite
        ldy tmp+4
@count: dec spr_left
        bne @entry
@done:  rts

; A = tile; spr_dx, spr_dy offsets from the object's screen position.
emit_sprite:
        ora spr_base
        sta tmp+6
        ldx oam_idx
        cpx #252
        bcs @done               ; keep the last sprite for the leftover start
        ; x
        ldy #0
        lda spr_dx
        bpl :+
        dey
:       clc
        adc spr_sx
        sta OAM+3,x
        tya
        adc spr_sx+1
        bne @done
        ; y
        ldy #0
        lda spr_dy
        bpl :+
        dey
:       clc
        adc spr_sy
        sta tmp+5
        tya
        adc spr_sy+1
        bne @done
        lda tmp+5
        cmp #224
        bcs @done
        sbc #0                  ; carry clear: OAM y is one less than the row
        sta OAM,x
        lda tmp+6
        sta OAM+1,x
        lda spr_attr
        and #$23
        ldy spr_hflip
        beq :+
        ora #$40
:       ldy spr_vflip
        beq :+
        ora #$80
:       sta OAM+2,x
        txa
        clc
        adc #4
        sta oam_idx
@done:  rts

; ---- Title text ------------------------------------------------------------------

; Text in the title's tile set: the game font's letters sit at tiles $40-$7F,
; its digits at $AA-$AF and $BC-$BF.
.macro TEXT row, col, str
        .word $2000 + row * 32 + col
        .byte .strlen(str)
        .repeat .strlen(str), i
            .if .strat(str, i) >= 'a' && .strat(str, i) <= 'z'
                .byte .strat(str, i) - $1F
            .elseif .strat(str, i) >= 'A' && .strat(str, i) <= 'Y'
                .byte .strat(str, i) + $1B
            .elseif .strat(str, i) = 'Z'
                .byte $5B
            .elseif .strat(str, i) >= '0' && .strat(str, i) <= '5'
                .byte $80 + .strat(str, i) - 6
            .elseif .strat(str, i) >= '6' && .strat(str, i) <= '9'
                .byte $80 + .strat(str, i) + 6
            .elseif .strat(str, i) = '!'
                .byte $77
            .elseif .strat(str, i) = '.'
                .byte $75
            .elseif .strat(str, i) = ','
                .byte $76
            .elseif .strat(str, i) = '-'
                .byte $7C
            .elseif .strat(str, i) = $27
                .byte $40
            .else
                .byte $00
            .endif
        .endrepeat
.endmacro

.macro STAR row, col
        .word $2000 + row * 32 + col
        .byte 1, $21
.endmacro

.macro STRIPE row
        .word $2000 + row * 32
        .byte 32
        .res 32, $20
.endmacro

.segment "DATA"

title_text:
        STRIPE 0
        .word $2000 + 8 * 32 + 10
        .byte 12
        .byte $01,$02,$05,$06,$09,$0A,$0D,$0E,$11,$12,$15,$16
        .word $2000 + 9 * 32 + 10
        .byte 12
        .byte $03,$04,$07,$08,$0B,$0C,$0F,$10,$13,$14,$17,$18
        TEXT 12, 9, "DEMO CARTRIDGE"
        TEXT 17, 10, "PRESS START"
        ; Kept clear of the picture's outer 72 columns on each side, which
        ; stay plain night sky, so the player continues them as such.
        TEXT 20, 9, "Arrows, A jumps"
        TEXT 22, 9, "Select leaves"
        TEXT 24, 9, "For Pimbly Player"
        STRIPE 29
        .word 0
; The night sky's stars, clear of the text.
title_stars:
        STAR 1, 4
        STAR 1, 22
        STAR 4, 12
        STAR 5, 5
        STAR 5, 27
        STAR 6, 18
        STAR 7, 2
        STAR 10, 6
        STAR 10, 25
        STAR 11, 29
        STAR 13, 3
        STAR 14, 17
        STAR 15, 27
        STAR 18, 3
        STAR 18, 28
        STAR 28, 9
        STAR 28, 21
        .word 0
; Attribute bytes: address, value; address 0 ends.
title_attr:
        .word $23D2
        .byte $05
        .word $23D3
        .byte $05
        .word $23D4
        .byte $05
        .word $23D5
        .byte $05
        ; the bars along the top and bottom edges, where they run on into
        ; the side bands instead of being taken for a ledge
        .repeat 8, i
            .word $23C0 + i
            .byte $0A
            .word $23F8 + i
            .byte $0A
        .endrepeat
        .word 0

; ---- Entering a level from the world map ------------------------------------

.segment "WARPTAB"
; The level behind each world-map entrance, in entrance order.
warp_table:
        .byte LEVEL_MAIN, LEVEL_ROOM, LEVEL_ROOM2, LEVEL_EXITS, LEVEL_ARENA
        .byte LEVEL_LAVA, LEVEL_STARS, LEVEL_NIGHT, LEVEL_SLIDER, LEVEL_ONE_COLOUR

.segment "WARP"
; X = entrance. The first instruction picks the level; the player's level
; select replaces it with an immediate load.
enter_entrance:
        lda warp_table,x
        stx world_entrance
        pha
        lda #SFX_ENTER
        jsr sfx_play
        pla
        jmp start_level
.assert enter_entrance = $D98B, error, "the entrance code must start at $D98B"

; ---- Spawning ---------------------------------------------------------------

.segment "SPAWN"
; Objects of the level's list come to life when their column enters the
; window around the camera and are put back when they leave a slightly wider
; one. The window's right and left reach are the two operands below.
spawn_update:
        lda cam_col
        clc
spawn_reach_right:
        adc #20
        sta a:SPAWN_RIGHT
        lda a:cam_col
        sec
spawn_reach_left:
        sbc #4
        bcs :+
        lda #0
:       sta a:SPAWN_LEFT
        ldx #0
        lda a:SPAWN_RIGHT
        clc
spawn_margin:
        adc #2
        ; Objects are put back two columns beyond the window. Their columns
        ; are compared with DESPAWN_BIAS added, so that objects left of the
        ; map's start (negative columns) count as beyond its left side.
        clc
        adc #DESPAWN_BIAS
        sta DESPAWN_RIGHT
        lda cam_col
        clc
        adc #DESPAWN_BIAS - 2
        sec
        sbc spawn_reach_left+1  ; the left reach, as the spawn patch set it
        sta DESPAWN_LEFT
        ; objects that left the window
        ldx #2
@out:   lda OBJ_LAYOUT,x
        beq @onext
        jsr obj_col
        clc
        adc #DESPAWN_BIAS
        cmp DESPAWN_LEFT
        bcc @gone
        cmp DESPAWN_RIGHT
        bcc @onext
@gone:  ldy OBJ_ENTRY,x
        lda #ENTRY_PARKED
        sta ENTRY_STATE,y
        jsr free_slot
@onext: inx
        cpx #16
        bne @out
        ; Entries whose column entered the window come to life; a parked
        ; entry waits until its column has left the window, so it can only
        ; come back at the window's edge, out of sight.
        ldx #0
@in:    cpx entry_count
        beq @done
        lda ENTRY_STATE,x
        beq :+
        cmp #ENTRY_PARKED
        bne @inext
:       stx tmp
        txa
        asl a
        adc tmp
        tay
        iny
        lda (obj_list),y
        cmp SPAWN_LEFT
        bcc @outside
        cmp SPAWN_RIGHT
        bcs @outside
        lda ENTRY_STATE,x
        bne @inext
        jsr spawn_entry
        jmp @inext
@outside:
        lda #ENTRY_WAITING
        sta ENTRY_STATE,x
@inext: inx
        bne @in
@done:  rts
.assert spawn_reach_right = $EE2F, error, "spawn operand 1 misplaced"
.assert spawn_reach_left = $EE38, error, "spawn operand 2 misplaced"
.assert spawn_margin = $EE47, error, "spawn check byte misplaced"

.segment "CODE2"

; X = entry, Y = offset of its column in the list.
spawn_entry:
        stx ent_idx
        sty tmp+1
        ldx #2
:       lda OBJ_LAYOUT,x
        beq @found
        inx
        cpx #16
        bne :-
        ldx ent_idx
        rts
@found: ldy tmp+1
        lda (obj_list),y        ; column: x = 16 column + 4
        sta px
        lda #0
        sta px+1
        sta py+1
        asl px
        rol px+1
        asl px
        rol px+1
        asl px
        rol px+1
        asl px
        rol px+1
        lda px
        ora #4
        sta px
        iny
        lda (obj_list),y        ; row: stands on the bottom of it
        clc
        adc #1
        asl a
        asl a
        asl a
        asl a
        sta py
        sta OBJ_BASE_Y,x
        iny
        lda (obj_list),y
        sta OBJ_LAYOUT,x
        ldy #0
        cmp #TYPE_WALKER
        bne :+
        ldy #<-2
:       cmp #TYPE_BIRD
        bne :+
        ldy #<-3
:       tya
        sta OBJ_VX,x
        jsr set_pos
        lda #1
        sta OBJ_ACTIVE,x
        lda #0
        sta OBJ_FLAGS,x
        sta OBJ_FRAME,x
        sta OBJ_HFLIP,x
        sta OBJ_VFLIP,x
        sta OBJ_AMASK,x
        sta OBJ_ABITS,x
        sta OBJ_TIMER,x
        lda ent_idx
        sta OBJ_ENTRY,x
        tay
        lda #ENTRY_ALIVE
        sta ENTRY_STATE,y
        jsr enter_from_left
        ldx ent_idx
        rts

; X = slot just spawned. In the entries room a walker listed in column 0 or
; 1 starts 48 pixels further left, beyond the room's left side, walking right.
enter_from_left:
        lda LEVEL
        cmp #LEVEL_ENTRIES
        bne @done
        lda OBJ_LAYOUT,x
        cmp #TYPE_WALKER
        bne @done
        lda px+1
        bne @done
        lda px
        cmp #32
        bcs @done
        sec
        sbc #48
        sta px
        lda #$FF
        sta px+1
        jsr set_pos
        lda #2
        sta OBJ_VX,x
@done:  rts

.segment "VECTORS"
        .word nmi, reset, irq

.segment "CHARS"
        .incbin "pimbly-demo.chr"

.include "sound.s"
.include "layouts.s"
.include "levels.s"
.include "scenery.s"
.include "edge_rooms.s"
