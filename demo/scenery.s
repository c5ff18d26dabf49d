; Scenes of the special levels. The lava and star-sky levels are scrolling
; levels with scene descriptors of their own. The night scene ($54), the
; one-colour screens ($55..$5B), the bright room ($53, after the last of them)
; and the slider ($5C) are pictures: one screen
; drawn straight into the nametable, with no level map (so the player widens
; them from the picture alone) and a few sprites of their own.

.segment "ZEROPAGE"
picture_id:   .res 1
slide_x:      .res 2            ; the slider's left edge in pixels, signed
slide_pause:  .res 1            ; frames until the slider comes round again

.segment "SCENERY"

PICTURE_NIGHT  = 0
PICTURE_SLIDER = 8              ; 1..7: the one-colour screens $55..$5B
PICTURE_BRIGHT = 9
LEVEL_STAR_SCREEN = LEVEL_ONE_COLOUR + 6
LEVEL_BRIGHT   = $53            ; a light room the player recognises by its colours
SLIDE_START    = 240
SLIDE_GONE     = <-56           ; slid this far off the left edge, it waits
SLIDE_PAUSE    = 240            ; long enough for the player to let go of it
SLIDER_OAM_Y   = 128            ; top row of the wedge, drawn a line lower
CHR_SPRITES_C0 = 11             ; the 1 KiB bank of sprite tiles C0-FF
CHR_SLIDER_C0  = 12             ; the same tiles with the wedge, on the slider level

; X = the scene descriptor for LEVEL: the lava and star-sky levels have their own.
scenery_scene:
        lda LEVEL
        cmp #LEVEL_LAVA
        bne :+
        ldx #SCENE_LAVA
        rts
:       cmp #LEVEL_STARS
        bne :+
        ldx #SCENE_STARS
:       rts

; A = level number. For a picture level: draws it, starts it and returns with
; carry set. Otherwise carry clear and A kept.
start_picture:
        jsr picture_number
        bcs :+
        rts
:       sta LEVEL
        stx picture_id
        jsr ppu_off
        lda #SCENE_PICTURE
        sta scene
        lda #0
        sta WORLD_MAP_FLAG
        sta MAP_W
        sta MAP_H
        sta status_want
        sta cam_x
        sta cam_x+1
        sta cam_col
        sta slide_x+1
        sta slide_pause
        jsr clear_objects
        ldx #0                  ; background tiles: the level set
        lda #0
        jsr set_bank
        lda #CHR_SPRITES_C0
        ldx picture_id
        cpx #PICTURE_SLIDER
        bne :+
        lda #CHR_SLIDER_C0
:       ldx #5
        jsr set_bank
        jsr clear_nametables
        ldx picture_id
        lda picture_runs_lo,x
        sta ptr
        lda picture_runs_hi,x
        sta ptr+1
        jsr draw_runs
        ; palette: the picture's own, with its backdrop
        ldx picture_id
        lda picture_pal_lo,x
        sta ptr
        lda picture_pal_hi,x
        sta ptr+1
        ldy #31
:       lda (ptr),y
        sta PAL_BUF,y
        dey
        bpl :-
        lda picture_backdrop,x
        sta PAL_BUF
        sta PAL_BUF+16
        lda #SLIDE_START
        sta slide_x
        sta SLIDER_SOURCE
        jsr ppu_on
        sec
        rts

; A = level number → X = picture number and carry set, or carry clear.
picture_number:
        ldx #PICTURE_NIGHT
        cmp #LEVEL_NIGHT
        beq @yes
        ldx #PICTURE_SLIDER
        cmp #LEVEL_SLIDER
        beq @yes
        ldx #PICTURE_BRIGHT
        cmp #LEVEL_BRIGHT
        beq @yes
        cmp #LEVEL_ONE_COLOUR
        bcc @no
        cmp #LEVEL_STAR_SCREEN + 1
        bcs @no
        pha
        sec
        sbc #LEVEL_ONE_COLOUR - 1
        tax
        pla
@yes:   sec
        rts
@no:    clc
        rts

; ptr = runs of (PPU address high, low, count, tile), ended by a 0 byte.
draw_runs:
@run:   ldy #0
        lda (ptr),y
        beq @done
        sta $2006
        iny
        lda (ptr),y
        sta $2006
        iny
        lda (ptr),y
        tax
        iny
        lda (ptr),y
:       sta $2007
        dex
        bne :-
        lda ptr
        clc
        adc #4
        sta ptr
        bcc @run
        inc ptr+1
        bne @run
@done:  rts

; Select leaves; on the one-colour screens Right or A walks on to the next
; one, from the last to the bright room and from there back to the map; the
; slider slides.
picture_update:
        lda pad_new
        and #BUTTON_SELECT
        bne @exit
        lda LEVEL
        cmp #LEVEL_SLIDER
        beq slide
        cmp #LEVEL_NIGHT
        beq @done
        lda pad_new
        and #BUTTON_RIGHT | BUTTON_A
        beq @done
        lda LEVEL
        cmp #LEVEL_BRIGHT
        beq @exit
        cmp #LEVEL_STAR_SCREEN
        bne :+
        lda #LEVEL_BRIGHT
        jmp start_picture
:       clc
        adc #1
        jmp start_picture
@exit:  ldx #5                  ; the sprite tiles every other scene uses
        lda #CHR_SPRITES_C0
        jsr set_bank
        lda #ACTION_EXIT
        sta action
@done:  rts

; The slider moves two pixels left each frame, which the player follows in
; $0070; gone off the left edge, it waits and comes round again.
slide:
        lda slide_pause
        beq @move
        dec slide_pause
        bne @done
        lda #SLIDE_START
        sta slide_x
        sta SLIDER_SOURCE
        lda #0
        sta slide_x+1
        rts
@move:  lda slide_x
        sec
        sbc #2
        sta slide_x
        sta SLIDER_SOURCE
        bcs :+
        dec slide_x+1
:       lda slide_x+1
        bpl @done
        lda slide_x
        cmp #SLIDE_GONE
        bcs @done
        lda #SLIDE_PAUSE
        sta slide_pause
@done:  rts

; Sprites of the picture levels, after the objects' own.
picture_sprites:
        lda scene
        cmp #SCENE_PICTURE
        bne @done
        lda LEVEL
        cmp #LEVEL_SLIDER
        beq slider_sprites
        cmp #LEVEL_STAR_SCREEN
        beq star_sprites
@done:  rts

star_sprites:
        ldx oam_idx
        ldy #0
:       lda star_oam,y
        sta OAM,x
        inx
        iny
        cpy #STAR_OAM_BYTES
        bne :-
        stx oam_idx
        rts

; The wedge's tiles where they lie on the screen (8..248); the player draws
; the rest beside the picture.
slider_sprites:
        ldx oam_idx
        ldy #0
@tile:  lda slider_shape,y
        beq @skip
        sta tmp+2
        lda slider_dx,y
        clc
        adc slide_x
        sta tmp
        lda slide_x+1
        adc #0
        bne @skip
        lda tmp
        cmp #8
        bcc @skip
        cmp #249
        bcs @skip
        lda slider_oam_y,y
        sta OAM,x
        lda tmp+2
        sta OAM+1,x
        lda #0
        sta OAM+2,x
        lda tmp
        sta OAM+3,x
        inx
        inx
        inx
        inx
@skip:  iny
        cpy #24
        bne @tile
        stx oam_idx
        rts

; ---- Data ---------------------------------------------------------------------

slider_shape:
        .byte $00, $00, $00, $C9, $CA, $CB
        .byte $00, $00, $D8, $D9, $DA, $DB
        .byte $00, $E7, $E8, $E9, $EA, $EB
        .byte $F6, $F7, $F8, $F9, $FA, $FB
slider_dx:
        .repeat 4
        .byte 2, 10, 18, 26, 34, 42
        .endrepeat
slider_oam_y:
        .repeat 4, k
        .res 6, SLIDER_OAM_Y + 8 * k
        .endrepeat

; Level $5B's stars: sprites of tiles $A0.. in sprite palette 0.
star_oam:
        .byte  30, $A0, 0,  40,   52, $A0, 0, 200,   70, $A0, 0, 120,   96, $A0, 0,  24
        .byte 150, $A0, 0,  70,  170, $A0, 0, 220,  188, $A0, 0, 150,   40, $A0, 0, 250
        .byte 120, $A0, 0, 180,   20, $A0, 0,   2,  200, $A0, 0,  96,  136, $A0, 0, 236
STAR_OAM_BYTES = * - star_oam

.macro RUN col, row, count, tile
        .byte >($2000 + (row) * 32 + (col)), <($2000 + (row) * 32 + (col)), count, tile
.endmacro
.macro ATTRIBUTE col, row, value
        .byte >($23C0 + (row) * 8 + (col)), <($23C0 + (row) * 8 + (col)), 1, value
.endmacro

TILE_FACE   = $70
TILE_STAR   = $74
TILE_MOON   = $75
TILE_TREE   = $79
TILE_SOLID  = $7B
TILE_WINDOW = $7C
TILE_DARK   = $7D               ; solid value 1
TILE_EDGE   = $7E               ; solid value 2

picture_runs_lo:
        .lobytes runs_night
        .repeat 7
        .lobytes runs_face
        .endrepeat
        .lobytes runs_slider, runs_bright
picture_runs_hi:
        .hibytes runs_night
        .repeat 7
        .hibytes runs_face
        .endrepeat
        .hibytes runs_slider, runs_bright
picture_pal_lo:
        .lobytes pal_night
        .repeat 7
        .lobytes pal_one_colour
        .endrepeat
        .lobytes pal_slider, pal_bright
picture_pal_hi:
        .hibytes pal_night
        .repeat 7
        .hibytes pal_one_colour
        .endrepeat
        .hibytes pal_slider, pal_bright
picture_backdrop:
        .byte $02                          ; night: deep blue
        .byte $0C, $0F, $06, $0F, $1C, $08, $01 ; $55..$5B
        .byte $21                          ; slider: daylight
        .byte $30                          ; bright room: white walls

; Night: stars and the moon over a row of trees; a tall dark tower with lit
; windows on the right; black ground from row 176.
runs_night:
        RUN  3,  3, 1, TILE_STAR
        RUN 12,  2, 1, TILE_STAR
        RUN 20,  4, 1, TILE_STAR
        RUN 27,  3, 1, TILE_STAR
        RUN  9,  8, 1, TILE_STAR
        RUN 17,  9, 1, TILE_STAR
        RUN 23,  7, 1, TILE_STAR
        RUN  2, 12, 1, TILE_STAR
        RUN 14, 13, 1, TILE_STAR
        RUN 21, 14, 1, TILE_STAR
        RUN  6, 16, 1, TILE_STAR
        RUN 11, 17, 1, TILE_STAR
        RUN  5,  5, 1, TILE_MOON
        RUN  6,  5, 1, TILE_MOON + 1
        RUN  5,  6, 1, TILE_MOON + 2
        RUN  6,  6, 1, TILE_MOON + 3
        RUN  1, 20, 24, TILE_TREE
        RUN  1, 21, 24, TILE_TREE + 1
        .repeat 12, k
        RUN 25, 10 + k, 7, TILE_SOLID
        .endrepeat
        RUN 28, 14, 1, TILE_WINDOW
        RUN 28, 15, 1, TILE_WINDOW
        ATTRIBUTE 7, 3, $10                ; the windows' quarter in palette 1
        .repeat 8, k
        RUN  0, 22 + k, 32, TILE_SOLID
        .endrepeat
        .byte 0

; A face in the middle of a screen of one colour.
runs_face:
        RUN 14, 14, 1, TILE_FACE
        RUN 15, 14, 1, TILE_FACE + 1
        RUN 14, 15, 1, TILE_FACE + 2
        RUN 15, 15, 1, TILE_FACE + 3
        ATTRIBUTE 3, 3, $40                ; the face's quarter in palette 1
        .byte 0

; Daylight over flat ground; the slider is made of sprites.
runs_slider:
        .repeat 9, k
        RUN  0, 21 + k, 32, TILE_SOLID
        .endrepeat
        .byte 0

; The bright room: white walls, a dark object on the left, a red right edge
; with a blue stripe low down, and two dark spots where a picture frame will
; be drawn beside it.
runs_bright:
        .repeat 4, k
        RUN  2, 6 + k, 2, TILE_DARK
        .endrepeat
        RUN  7,  3, 1, TILE_DARK
        RUN 24, 12, 1, TILE_DARK
        .repeat 30, k
        .if k >= 20 && k <= 22
        RUN 31, k, 1, TILE_SOLID
        .else
        RUN 31, k, 1, TILE_EDGE
        .endif
        .endrepeat
        .byte 0

pal_bright:
        .byte $30,$0F,$16,$21, $30,$0F,$16,$21, $30,$0F,$16,$21, $30,$0F,$16,$21
        .byte $30,$0F,$16,$27, $30,$0F,$16,$27, $30,$0F,$16,$27, $30,$0F,$16,$27
pal_night:
        .byte $02,$30,$10,$0F, $02,$0F,$38,$0F, $02,$30,$10,$0F, $02,$30,$10,$0F
        .byte $02,$0F,$16,$27, $02,$0F,$16,$27, $02,$0F,$16,$27, $02,$0F,$16,$27
; Palette 1 paints the face: outline, skin $18 (shown in a warmer tone), eyes.
pal_one_colour:
        .byte $0F,$30,$10,$00, $0F,$0F,$18,$30, $0F,$30,$10,$00, $0F,$30,$10,$00
        .byte $0F,$30,$30,$30, $0F,$0F,$16,$27, $0F,$0F,$16,$27, $0F,$0F,$16,$27
pal_slider:
        .byte $21,$30,$10,$07, $21,$30,$10,$07, $21,$30,$10,$07, $21,$30,$10,$07
        .byte $21,$0F,$16,$27, $21,$0F,$16,$27, $21,$0F,$16,$27, $21,$0F,$16,$27

; ---- The lava and star-sky levels ----------------------------------------------

; The star sky: the level's colours under a black backdrop, white stars.
pal_stars:
        .byte $0F,$30,$10,$00, $0F,$2A,$17,$07, $0F,$27,$16,$0F, $0F,$2A,$1A,$0A
        .byte $0F,$0F,$12,$37, $0F,$0F,$16,$27, $0F,$07,$28,$38, $0F,$0F,$2A,$30
objs_none:
        .byte 0

; Lava pools close to the start, with nothing else moving.
map_lava:
        .byte "................................"
        .byte "........()..............()......"
        .byte "................................"
        .byte "................................"
        .byte "................................"
        .byte "................................"
        .byte "................................"
        .byte "................................"
        .byte "................................"
        .byte "................................"
        .byte "...............___.............."
        .byte "................................"
        .byte "======~~~~~~======~~~~~========="
        .byte "################################"
        .byte "################################"
; Stars in a black sky.
map_stars:
        .byte "................................"
        .byte "..*.......*.........*......*...."
        .byte "......*.......*..........*......"
        .byte "...*.............*..*.......*..."
        .byte "..........*..*.........*........"
        .byte ".*....*..............*.......*.."
        .byte "...........*...*..........*....."
        .byte "...*..*.............*.........*."
        .byte "..............*..*........*....."
        .byte "................................"
        .byte "................................"
        .byte "................................"
        .byte "================================"
        .byte "################################"
        .byte "################################"
