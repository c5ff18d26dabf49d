; A cartridge that keeps every part of the machine busy at once, so that one
; run shows whether any change to how the core computes things changed what it
; computes: scroll and CHR bank changes from MMC3 interrupts at moving lines,
; mid-frame writes after a sprite 0 hit that lands at a different dot every
; frame, 8x8 and 8x16 sprites with every attribute, left-column clipping,
; mirroring changes, nametable and palette writes, and all five sound channels
; with sweeps, both sequencer modes, a looping DMC sample and a long silence.

.segment "HEADER"
        .byte "NES", $1A
        .byte 2                 ; 2 x 16 KiB PRG
        .byte 2                 ; 2 x 8 KiB CHR
        .byte $40               ; mapper 4, horizontal mirroring
        .byte $00
        .res 8, 0

.segment "ZEROPAGE"
frame:    .res 1
frame_hi: .res 1
split:    .res 1
tmp:      .res 2

.segment "SAMPLES"
.repeat $2000, I
        .byte <((I * 97) ^ (I >> 2))
.endrepeat

.segment "CHARS"
.repeat $4000, I
        .byte <((I * 37) ^ (I >> 3) ^ (I >> 9))
.endrepeat

.segment "CODE"
reset:
        sei
        cld
        ldx #$FF
        txs
        lda #0
        sta $2000
        sta $2001
        sta frame
        sta frame_hi
        sta split
        sta $8000               ; PRG mode 0, CHR mode 0
:       bit $2002
        bpl :-
:       bit $2002
        bpl :-

        ; Palette: entry i holds (7 i + 1) AND $3F.
        lda #$3F
        sta $2006
        lda #$00
        sta $2006
        ldx #0
@pal:   stx tmp
        txa
        asl a
        asl a
        asl a
        sec
        sbc tmp
        clc
        adc #1
        and #$3F
        sta $2007
        inx
        cpx #32
        bne @pal

        ; All four nametables, attributes included.
        lda #$20
        sta $2006
        lda #$00
        sta $2006
        ldy #16
@ntpage:
        ldx #0
@nt:    txa
        asl a
        eor tmp+1
        adc #3
        sta tmp+1
        sta $2007
        inx
        bne @nt
        dey
        bne @ntpage

        ; Sprites: pseudo-random Y, tile, attributes and X; sprite 0 on an
        ; opaque part of the background in the middle of the picture.
        ldx #0
@oam:   txa
        asl a
        asl a
        adc tmp+1
        eor #$5A
        sta tmp+1
        sta $0200,x
        inx
        bne @oam
        lda #100
        sta $0200
        lda #$21
        sta $0201
        lda #0
        sta $0202
        sta $0203

        lda #$1F
        sta $4015
        lda #$88
        sta $2000
        lda #$1E
        sta $2001
        cli

main:   lda frame
:       cmp frame
        beq :-
        ; Wait for sprite 0 hit, or give up after most of a frame.
        ldy #24
@s0y:   ldx #0
@s0:    bit $2002
        bvs @hit
        inx
        bne @s0
        dey
        bne @s0y
        jmp @move
@hit:   lda frame
        and #2
        beq @mask
        lda frame
        and #$0C
        sta $2006
        lda frame
        sta $2006
@mask:  lda frame
        and #4
        beq :+
        lda #$18
        bne :++
:       lda #$1E
:       sta $2001

@move:  ldx #0
@mv:    txa
        and #3
        sec
        adc $0203,x
        sta $0203,x
        txa
        and #4
        beq :+
        inc $0200,x
:       inx
        inx
        inx
        inx
        bne @mv
        jmp main

nmi:    pha
        txa
        pha
        tya
        pha
        lda #2
        sta $4014
        inc frame
        bne :+
        inc frame_hi
:       lda $2002
        ; One nametable byte and one sprite colour per frame.
        lda #$21
        sta $2006
        lda frame
        sta $2006
        sta $2007
        lda #$3F
        sta $2006
        lda #$11
        sta $2006
        lda frame
        and #$3F
        sta $2007
        ; Scroll, and pattern tables and sprite size from the frame count.
        lda $2002
        lda frame
        sta $2005
        lsr a
        sta $2005
        lda frame
        and #$38
        ora #$80
        sta $2000
        lda frame
        and #$40
        beq :+
        lda #1
:       sta $A000
        ; CHR: the 2 KiB bank at $0000 moves every four frames.
        lda #0
        sta $8000
        lda frame
        lsr a
        lsr a
        and #$0E
        sta $8001
        ; The first split 20-51 lines down.
        lda frame
        and #31
        clc
        adc #20
        sta $C000
        sta $C001
        sta $E001
        lda #0
        sta split
        jsr sound
        pla
        tay
        pla
        tax
        pla
        rti

; Each split scrolls anew and swaps the 1 KiB bank at $1000; four per frame.
irq:    pha
        lda $2002
        lda split
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $2005
        sta $2005
        lda #2
        sta $8000
        lda frame
        clc
        adc split
        and #$0F
        sta $8001
        inc split
        lda split
        cmp #4
        bcs @off
        lda #30
        sta $C000
        sta $C001
        sta $E001
        pla
        rti
@off:   sta $E000
        pla
        rti

; Sound for the first 60 frames of every 256, then silence.
sound:  lda frame
        bne @run
        lda #$1F
        sta $4015
        lda #$4F                ; DMC loops at the fastest rate
        sta $4010
        lda #$05
        sta $4012
        lda #$10
        sta $4013
        lda frame_hi
        and #1
        ror a
        ror a                   ; bit 0 of frame_hi into bit 7
        sta $4017
        jmp @notes
@run:   cmp #60
        bcc @notes
        bne @status
        lda #0                  ; silence: everything off, DMC level 0
        sta $4015
        sta $4011
        lda #$80
        sta $4008
        jmp @status
@notes: and #7
        bne @status
        lda frame
        and #$C0
        ora #$08
        sta $4000
        lda #$9A
        sta $4001
        lda frame
        sta $4002
        lda #$F9
        sta $4003
        lda #$BF
        sta $4004
        lda #$A1
        sta $4005
        lda frame
        eor #$FF
        sta $4006
        lda #$F8
        sta $4007
        lda #$FF
        sta $4008
        lda frame
        asl a
        sta $400A
        lda #$F8
        sta $400B
        lda #$1A
        sta $400C
        lda frame
        and #$8F
        sta $400E
        lda #$F8
        sta $400F
        lda frame
        and #$10
        beq @status
        lda #$40
        sta $4011
@status:
        lda $4015
        sta $07FF
        rts

.segment "VECTORS"
        .word nmi, reset, irq
