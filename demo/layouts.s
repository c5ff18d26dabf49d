; Sprite layouts, in PRG bank 0 (mapped at $A000). The player's renderer
; reads these same tables to draw the objects in the wide picture, so every
; object the cartridge shows is described here and nowhere else.

TYPE_PLAYER = 1
TYPE_WALKER = 2
TYPE_QUIB   = 3
TYPE_MARKER = 4
TYPE_FLAG   = 5
TYPE_BIRD   = 6
TYPE_COUNT  = 7

.segment "LAYTAB"
; Per type: frame-low table pointer (low, high), frame-high table pointer
; (low, high), 20 unused bytes, tile base.
lay_lolo: .lobytes 0, player_lo, walker_lo, quib_lo, marker_lo, flag_lo, bird_lo
        .res 20 - TYPE_COUNT, 0
lay_lohi: .hibytes 0, player_lo, walker_lo, quib_lo, marker_lo, flag_lo, bird_lo
        .res 20 - TYPE_COUNT, 0
lay_hilo: .lobytes 0, player_hi, walker_hi, quib_hi, marker_hi, flag_hi, bird_hi
        .res 20 - TYPE_COUNT, 0
lay_hihi: .hibytes 0, player_hi, walker_hi, quib_hi, marker_hi, flag_hi, bird_hi
        .res 20 - TYPE_COUNT, 0
        .res 20, 0
lay_tilebase: .byte $00, $00, $20, $40, $50, $58, $60
        .res 20 - TYPE_COUNT, 0

.segment "FRAMES"
player_lo: .lobytes pl_stand, pl_walk1, pl_walk2, pl_jump
player_hi: .hibytes pl_stand, pl_walk1, pl_walk2, pl_jump
walker_lo: .lobytes wk_0, wk_1
walker_hi: .hibytes wk_0, wk_1
quib_lo:   .lobytes qb_0, qb_1, qb_2, qb_3
quib_hi:   .hibytes qb_0, qb_1, qb_2, qb_3
marker_lo: .lobytes mk_0
marker_hi: .hibytes mk_0
flag_lo:   .lobytes fl_0
flag_hi:   .hibytes fl_0
bird_lo:   .lobytes bd_0, bd_1
bird_hi:   .hibytes bd_0, bd_1

; Grid form: header (default attribute index), x, y, columns, rows, tiles.
; The object's position is the middle of its bottom edge.
pl_stand: .byte $00, 0, 0, 2, 3, $00,$01,$02,$03,$04,$05
pl_walk1: .byte $00, 0, 0, 2, 3, $06,$07,$08,$09,$0A,$0B
pl_walk2: .byte $00, 0, 0, 2, 3, $0C,$0D,$0E,$0F,$10,$11
pl_jump:  .byte $00, 0, 0, 2, 3, $12,$13,$14,$15,$16,$17
mk_0:     .byte $00, 0, 0, 2, 2, $00,$01,$02,$03
bd_0:     .byte $01, 0, 0, 2, 1, $00,$01
bd_1:     .byte $01, 0, 0, 2, 1, $02,$03

; List form: header (bit 7 set), then (x, y, tile) entries; $81 n takes the
; palette from the palette table; $80 ends.
wk_0:     .byte $81, <-4,<-16,$00, 4,<-16,$01, <-4,<-8,$02, 4,<-8,$03, $80
wk_1:     .byte $81, <-4,<-16,$04, 4,<-16,$05, <-4,<-8,$06, 4,<-8,$07, $80
qb_0:     .byte $82, 0,<-16,$00, 0,<-8,$01, $80
qb_1:     .byte $82, 0,<-16,$02, 0,<-8,$03, $80
qb_2:     .byte $82, 0,<-16,$04, 0,<-8,$05, $80
qb_3:     .byte $82, 0,<-16,$06, 0,<-8,$07, $80
fl_0:     .byte $83, $81,2, 0,<-16,$00, $81,3, 0,<-8,$01, $80

; Default sprite attributes by layout header, and the palettes that $81
; entries choose from; copied to work RAM at start-up.
layout_attr_init: .byte $00, $01, $02, $03
spr_pal_init:     .byte $00, $01, $02, $03
