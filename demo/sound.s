; Sound driver, kept in PRG bank 1 at $8000. Effects run from $8100-$823D,
; music from $8240 on, and both play notes through one voice writer at
; $86A0 that is called with X = 4 for the effect voice.

V_R0     = SND_BASE + 0         ; five voices: 0 pulse 1, 1 pulse 2, 2 triangle, 3 noise, 4 effect (pulse 2)
V_R1     = SND_BASE + 5
V_R2     = SND_BASE + 10
V_R3     = SND_BASE + 15
V_TRIG   = SND_BASE + 20
MUS_TIME = SND_BASE + 25        ; two music channels
MUS_VOL  = SND_BASE + 27
MUS_ON   = SND_BASE + 29
SFX_ID   = SND_BASE + 30        ; effect playing on the effect voice, 0 = none
SFX_POS  = SND_BASE + 31
NOISE_ID = SND_BASE + 32        ; noise effect, 0 = none
NOISE_POS = SND_BASE + 33
MUS_START_LO = SND_BASE + 34    ; loop points of the two channels
MUS_START_HI = SND_BASE + 36

SFX_JUMP  = 1
SFX_QUIB  = 2
SFX_ENTER = 3
SFX_STOMP = 4
NOISE_HURT = 1
NOISE_DIE  = 2

.segment "SNDMAIN"

sound_init:
        lda #$0F
        sta $4015
        lda #$08
        sta $4001
        sta $4005
        lda #$30
        sta $4000
        sta $4004
        sta $400C
        lda #$80
        sta $4008
        lda #0
        sta MUS_ON
        sta SFX_ID
        sta NOISE_ID
        rts

sound_update:
        jsr sfx_update
        jsr noise_update
        jmp music_update

; ---- Effects ----------------------------------------------------------------
.segment "SNDFX"

; A = effect number.
sfx_play:
        sta SFX_ID
        lda #0
        sta SFX_POS
        lda #1
        sta V_TRIG+4
        rts

; A = noise effect number.
noise_play:
        sta NOISE_ID
        lda #0
        sta NOISE_POS
        rts

sfx_update:
        ldx SFX_ID
        beq @done
        lda sfx_lo-1,x
        sta snd_ptr
        lda sfx_hi-1,x
        sta snd_ptr+1
        lda SFX_POS
        asl a
        adc SFX_POS             ; three bytes a step
        tay
        lda (snd_ptr),y
        beq @end
        sta V_R0+4
        iny
        lda (snd_ptr),y
        sta V_R2+4
        iny
        lda (snd_ptr),y
        sta V_R3+4
        lda #$08
        sta V_R1+4
        inc SFX_POS
        ldx #4
        jmp write_voice
@end:   lda #0
        sta SFX_ID
        lda #$30
        sta $4004               ; silence the effect voice
@done:  rts

noise_update:
        ldx NOISE_ID
        beq @done
        ldy NOISE_POS
        lda noise_steps-1,x
        sta snd_tmp
        cpy snd_tmp
        bcs @end
        tya
        lsr a
        eor #$0F                ; fading volume
        ora #$30
        sta $400C
        lda noise_period-1,x
        sta $400E
        cpy #0
        bne :+
        lda #$08
        sta $400F
:       inc NOISE_POS
@done:  rts
@end:   lda #$30
        sta $400C
        lda #0
        sta NOISE_ID
        rts

sfx_lo: .lobytes sfx_jump, sfx_quib, sfx_enter, sfx_stomp
sfx_hi: .hibytes sfx_jump, sfx_quib, sfx_enter, sfx_stomp
noise_steps:  .byte 16, 30
noise_period: .byte $04, $0C

; Effect steps: volume/duty, period low, period high; 0 ends.
sfx_jump:  .byte $BC,$C0,$00, $BB,$B0,$00, $BA,$A0,$00, $B9,$90,$00, $B8,$80,$00, $B7,$78,$00, $B5,$70,$00, $B3,$68,$00, 0
sfx_quib:  .byte $BF,$5E,$00, $BE,$5E,$00, $BD,$5E,$00, $BF,$3F,$00, $BE,$3F,$00, $BC,$3F,$00, $BA,$3F,$00, $B8,$3F,$00, $B5,$3F,$00, $B2,$3F,$00, 0
sfx_enter: .byte $7F,$AB,$01, $7E,$AB,$01, $7F,$52,$01, $7E,$52,$01, $7F,$1C,$01, $7E,$1C,$01, $7F,$D5,$00, $7D,$D5,$00, $7B,$D5,$00, $78,$D5,$00, $74,$D5,$00, 0
sfx_stomp: .byte $BF,$00,$02, $BD,$40,$02, $BB,$80,$02, $B8,$C0,$02, $B4,$00,$03, 0

.assert * <= $823E, error, "effect code must stay within $8100-$823D"

; ---- Music ------------------------------------------------------------------
.segment "SNDMUSIC"

; A = song number (0 title and world map, 1 levels).
music_start:
        asl a
        tax
        lda songs,x
        sta mus_ptr
        sta MUS_START_LO
        lda songs+1,x
        sta mus_ptr+1
        sta MUS_START_HI
        lda songs+4,x
        sta mus_ptr+2
        sta MUS_START_LO+1
        lda songs+5,x
        sta mus_ptr+3
        sta MUS_START_HI+1
        lda #1
        sta MUS_TIME
        sta MUS_TIME+1
        sta MUS_ON
        rts

music_update:
        lda MUS_ON
        beq @done
        ldx #0
        jsr music_channel
        ldx #1
        jsr music_channel
        ; the melody fades between notes
        lda MUS_VOL
        beq @done
        dec MUS_VOL
        lsr a
        ora #$70
        sta $4000               ; pulse 1 is never taken by effects
@done:  rts

; X = channel (0 melody on pulse 1, 1 bass on the triangle).
music_channel:
        dec MUS_TIME,x
        beq :+
        rts
:       txa
        asl a
        tax                     ; X = pointer offset
        lda (mus_ptr,x)
        cmp #$FF
        bne @note
        txa                     ; loop back to the start of the channel
        lsr a
        tay
        lda MUS_START_LO,y
        sta mus_ptr,x
        lda MUS_START_HI,y
        sta mus_ptr+1,x
        lda (mus_ptr,x)
@note:  sta snd_tmp
        jsr @advance
        lda (mus_ptr,x)         ; duration
        pha
        jsr @advance
        txa
        lsr a
        tax                     ; X = channel again
        pla
        sta MUS_TIME,x
        lda snd_tmp
        cmp #$FE
        beq @rest
        asl a
        tay
        lda periods,y
        pha
        lda periods+1,y
        ldy voice_of_channel,x
        ora #$08
        sta V_R3,y
        pla
        sta V_R2,y
        lda #1
        sta V_TRIG,y
        lda #$08
        sta V_R1,y
        cpx #0
        bne @tri
        lda #$1F
        sta MUS_VOL
        lda #$7F
        bne @go
@tri:   lda #$FF
@go:    sta V_R0,y
        tya
        tax
        jmp write_voice
@rest:  cpx #0
        bne @trirest
        lda #0
        sta MUS_VOL
        lda #$70
        sta $4000
        rts
@trirest:
        lda #$80
        sta $4008
        rts
@advance:
        inc mus_ptr,x
        bne :+
        inc mus_ptr+1,x
:       rts

voice_of_channel: .byte 0, 2

; ---- The voice writer shared by music and effects ---------------------------
.segment "SNDSHARE"

; X = voice. Writes the voice's shadow registers to its channel; the period
; high byte (which restarts the note) only when the voice was triggered.
write_voice:
        ldy voice_base,x
        lda V_R0,x
        sta $4000,y
        lda V_R1,x
        sta $4001,y
        lda V_R2,x
        sta $4002,y
        lda V_TRIG,x
        beq :+
        lda #0
        sta V_TRIG,x
        lda V_R3,x
        sta $4003,y
:       rts
voice_base: .byte $00, $04, $08, $0C, $04

.assert * <= $86F3, error, "the voice writer must stay within $86A0-$86F2"

; ---- Music data ---------------------------------------------------------------
.segment "SNDDATA"

; Periods of the notes from C2 upwards (NTSC); the triangle sounds an octave lower.
periods:
        .word $06AD,$064D,$05F3,$059D,$054C,$0500,$04B8,$0474,$0434,$03F8,$03BF,$0389
        .word $0356,$0326,$02F9,$02CE,$02A6,$0280,$025C,$023A,$021A,$01FB,$01DF,$01C4
        .word $01AB,$0193,$017C,$0167,$0152,$013F,$012D,$011C,$010C,$00FD,$00EF,$00E1
        .word $00D5,$00C9,$00BD,$00B3,$00A9,$009F,$0096,$008E,$0086,$007E,$0077,$0070

; Songs: melody channel, bass channel.
songs:  .word title_melody, level_melody, title_bass, level_bass

; Note numbers: C3 = 12, C4 = 24, C5 = 36; $FE rest; $FF loop.
N_C3=12
N_D3=14
N_E3=16
N_F3=17
N_G3=19
N_A3=21
N_B3=23
N_C4=24
N_D4=26
N_E4=28
N_F4=29
N_G4=31
N_A4=33
N_B4=35
N_C5=36
N_D5=38
N_E5=40
N_G5=43

title_melody:
        .byte N_C4,12, N_E4,12, N_G4,12, N_C5,24, N_G4,12, N_E4,12, N_G4,24
        .byte N_A4,12, N_F4,12, N_A4,12, N_C5,24, N_A4,12, N_F4,12, N_A4,24
        .byte N_G4,12, N_B4,12, N_D5,12, N_G4,24, N_F4,12, N_E4,12, N_D4,24
        .byte N_E4,12, N_G4,12, N_C5,12, N_E5,24, N_D5,12, N_C5,36, $FE,12
        .byte $FF
title_bass:
        .byte N_C4,48, N_G3,48, N_F3,48, N_A3,48, N_G3,48, N_G3,48, N_C4,48, N_C4,48
        .byte $FF
level_melody:
        .byte N_E4,8, N_G4,8, N_C5,8, N_G4,8, N_A4,8, N_G4,8, N_E4,16
        .byte N_D4,8, N_E4,8, N_F4,8, N_D4,8, N_E4,8, N_C4,8, N_G3,16
        .byte N_E4,8, N_G4,8, N_C5,8, N_D5,8, N_E5,8, N_D5,8, N_C5,16
        .byte N_B4,8, N_G4,8, N_A4,8, N_B4,8, N_C5,16, $FE,16
        .byte $FF
level_bass:
        .byte N_C3,16, N_G3,16, N_C3,16, N_G3,16, N_F3,16, N_C4,16, N_G3,16, N_D3,16
        .byte N_C3,16, N_G3,16, N_A3,16, N_E3,16, N_G3,16, N_D3,16, N_C3,16, N_C3,16
        .byte $FF
