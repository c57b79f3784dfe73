; Bank 1: sound effects on the two pulse channels. Effect N plays on pulse
; channel N and starts when the game sets bit N of sfx_request.
;
; An effect's data: the period's high byte (written once, since writing it
; restarts the waveform), then one pair per frame of duty/volume and period
; low byte, ended by a 0 duty/volume byte.

.include "demo.inc"

.export sound_init, sound_update

.segment "BANK1"
        bank_number_table

; Duty/volume bytes keep the length counter halted and use constant volume
; ($30), so an effect lasts exactly as many frames as it has pairs.
SILENT = $30
SWEEP_OFF = $08                         ; negate set: the idle sweep cannot mute a note

sound_init:
        lda #$03
        sta APU_STATUS                  ; pulse 1 and pulse 2 on
        ldy #4                          ; pulse 2's registers, then pulse 1's
@channel:
        lda #SILENT
        sta APU_PULSE1,y
        lda #SWEEP_OFF
        sta APU_PULSE1+1,y
        dey
        dey
        dey
        dey
        bpl @channel
        rts

; The sound task: starts requested effects and plays one step of each
; effect that is on.
sound_update:
        lda sfx_request
        sta tmp
        lda #0
        sta sfx_request
        tax                             ; X = channel x 2: its sfx_ptr pair
        tay                             ; Y = channel x 4: its registers
@channel:
        lsr tmp                         ; this channel's request into carry
        bcc @step
        lda effects,x
        sta sfx_ptr,x
        lda effects+1,x
        sta sfx_ptr+1,x
        lda #SWEEP_OFF
        sta APU_PULSE1+1,y
        lda (sfx_ptr,x)
        sta APU_PULSE1+3,y
        jsr advance
@step:
        lda sfx_ptr+1,x
        beq @next                       ; nothing playing
        lda (sfx_ptr,x)
        beq @end
        sta APU_PULSE1,y
        jsr advance
        lda (sfx_ptr,x)
        sta APU_PULSE1+2,y
        jsr advance
        jmp @next
@end:
        lda #SILENT
        sta APU_PULSE1,y
        lda #0
        sta sfx_ptr+1,x
@next:
        iny
        iny
        iny
        iny
        inx
        inx
        cpx #4
        bne @channel
        rts

; Moves channel X's data pointer to the next byte.
advance:
        inc sfx_ptr,x
        bne @done
        inc sfx_ptr+1,x
@done:
        rts

effects:
        .word sfx_beep, sfx_ding

; Pulse 1, duty 50%: a falling blip, about 440 Hz down to 230 Hz.
sfx_beep:
        .byte $01
        .byte $BF,$00, $BE,$20, $BD,$40, $BC,$60
        .byte $BA,$80, $B8,$A0, $B6,$C0, $B4,$E0
        .byte 0

; Pulse 2, duty 25%: two rising notes, about 660 Hz and 980 Hz, fading.
sfx_ding:
        .byte $00
        .byte $7F,$A9, $7F,$A9, $7D,$A9, $7B,$A9
        .byte $7E,$71, $7C,$71, $7A,$71, $78,$71
        .byte $76,$71, $74,$71, $72,$71
        .byte 0
