; Bank 0: the game. Three states, dispatched through a jump table:
; the title screen (waits for Start, or starts play by itself after
; TITLE_WAIT frames so that a run without input still plays), play, and
; pause. In play the pad moves the player, A beeps, touching the coin scores
; 10 and moves the coin on, and every 60 frames of play score 1.

.include "demo.inc"
.include "text.inc"

.import vram_open, vram_close, save_hiscore
.export game_init, game_update

.segment "BANK0"
        bank_number_table

game_init:
        lda #120
        sta player_x
        sta player_y
        lda #STATE_TITLE
        sta state
        lda #0
        sta coin_index
        jmp place_coin

; The game's frame task.
game_update:
        jsr run_state
        jmp build_oam

; Enters the current state's handler through jump_vec; the handler's RTS
; returns to game_update.
run_state:
        lda state
        cmp #STATE_COUNT
        bcc @known
        lda #STATE_TITLE                ; a state out of range: back to the title
        sta state
@known:
        asl a
        tax
        lda state_handlers,x
        sta jump_vec
        lda state_handlers+1,x
        sta jump_vec+1
        jmp (jump_vec)

state_handlers:
        .word title_state, play_state, pause_state

; A = the new state, X = the message (MSG_*) it shows.
enter_state:
        sta state
        jmp queue_message

; ---------------------------------------------------------------------------
; States

title_state:
        ; "PRESS START" blinks: shown for 32 frames, blank for 32.
        lda state_timer
        and #$1F
        bne @input
        ldx #MSG_START
        lda state_timer
        and #$20
        beq @blink
        ldx #MSG_BLANK
@blink:
        jsr queue_message
@input:
        inc state_timer
        lda pad_new
        and #PAD_START
        bne @start
        lda state_timer
        cmp #TITLE_WAIT
        bcc @done
@start:
        lda #STATE_PLAY
        ldx #MSG_BLANK
        jmp enter_state
@done:
        rts

play_state:
        lda pad_new
        and #PAD_START
        beq @play
        lda #STATE_PAUSE
        ldx #MSG_PAUSED
        jmp enter_state
@play:
        lda pad_new
        and #PAD_A
        beq @move
        lda sfx_request
        ora #SFX_BEEP
        sta sfx_request
@move:
        jsr move_player
        jsr check_coin
        inc sec_timer
        lda sec_timer
        cmp #60
        bne @done
        lda #0
        sta sec_timer
        lda #$01
        jmp add_score
@done:
        rts

pause_state:
        lda pad_new
        and #PAD_START
        beq @done
        lda #STATE_PLAY
        ldx #MSG_BLANK
        jmp enter_state
@done:
        rts

; ---------------------------------------------------------------------------
; Movement and the coin

; One row per direction: its pad bit, the axis it moves (0 x, 1 y), the step
; and the edge of the playfield where it stops. Moves are one pixel, so the
; edge is always met exactly.
dir_mask:
        .byte PAD_RIGHT, PAD_LEFT, PAD_DOWN, PAD_UP
dir_axis:
        .byte 0, 0, 1, 1
dir_step:
        .byte 1, <-1, 1, <-1
dir_edge:
        .byte 240, 8, 200, 48

move_player:
        ldx #3
@direction:
        lda pad
        and dir_mask,x
        beq @next
        ldy dir_axis,x
        lda player_x,y
        cmp dir_edge,x
        beq @next
        clc
        adc dir_step,x
        sta player_x,y
@next:
        dex
        bpl @direction
        rts

; The 8x8 sprites touch when both distances are at most 7: d + 7 < 15 as an
; unsigned byte holds exactly for -7 <= d <= 7 (positions on the playfield
; differ by at most 232, so no distance wraps into that range).
check_coin:
        ldx #1                          ; y, then x
@axis:
        lda player_x,x
        sec
        sbc coin_x,x
        clc
        adc #7
        cmp #15
        bcs @miss
        dex
        bpl @axis
        lda #$10
        jsr add_score
        lda sfx_request
        ora #SFX_DING
        sta sfx_request
        lda coin_index
        clc
        adc #1
        and #7
        sta coin_index
        jmp place_coin
@miss:
        rts

; The eight places the coin visits in turn, all away from the start.
coin_spots_x:
        .byte 40, 200, 128, 64, 184, 96, 216, 24
coin_spots_y:
        .byte 56, 184, 96, 160, 72, 192, 128, 112

place_coin:
        ldx coin_index
        lda coin_spots_x,x
        sta coin_x
        lda coin_spots_y,x
        sta coin_y
        rts

; Sprite 0 the player, sprite 1 the coin (hidden on the title screen).
build_oam:
        ldx player_y
        dex                             ; a sprite shows one line below its Y
        stx oam_buf+0
        lda #TILE_PLAYER
        sta oam_buf+1
        lda #$00                        ; sprite palette 0
        sta oam_buf+2
        lda player_x
        sta oam_buf+3
        ldx coin_y
        dex
        lda state
        bne @shown                      ; STATE_TITLE is 0
        ldx #$FF
@shown:
        stx oam_buf+4
        lda #TILE_COIN
        sta oam_buf+5
        lda #$01                        ; sprite palette 1
        sta oam_buf+6
        lda coin_x
        sta oam_buf+7
        rts

; ---------------------------------------------------------------------------
; Score

; score += A (two BCD digits), carried up through the three bytes; past
; 999999 the score stays at 999999. The 2A03 has no decimal mode, so each
; byte's digits are added and put right by hand.
add_score:
        ldx #2                          ; the lowest byte first
        clc
@byte:
        sta addend                      ; carry = carry in from the byte below
        lda score,x
        and #$0F
        sta tmp
        lda addend
        and #$0F
        adc tmp                         ; low digits: 0-19
        cmp #10
        bcc @low_done
        adc #5                          ; carry is set: +6 makes 10-19 $10-$19
@low_done:
        sta tmp                         ; low digit, and bit 4 its carry
        lda addend
        and #$F0
        clc
        adc tmp                         ; at most $A9
        sta tmp
        lda score,x
        and #$F0
        clc
        adc tmp                         ; at most $139
        bcs @carry
        cmp #$A0
        bcc @store                      ; carry clear: no carry out
@carry:
        adc #$5F                        ; carry is set: +$60 wraps the high digit
        sec                             ; and carries into the next byte
@store:
        sta score,x
        lda #0                          ; the bytes above take only the carry
        dex
        bpl @byte
        bcc update_hiscore
        lda #$99
        sta score
        sta score+1
        sta score+2
        ; fall through

; A new best score goes to hiscore and into battery RAM.
update_hiscore:
        ldx #0                          ; most significant byte first
@compare:
        lda score,x
        cmp hiscore,x
        bcc @done
        bne @higher
        inx
        cpx #3
        bne @compare
@done:
        rts
@higher:
        ldx #2
@copy:
        lda score,x
        sta hiscore,x
        dex
        bpl @copy
        jmp save_hiscore

; ---------------------------------------------------------------------------
; The message line at the bottom of the screen

MSG_START  = 0                          ; offsets into messages
MSG_PAUSED = 2
MSG_BLANK  = 4

messages:
        .word msg_start, msg_paused, msg_blank
msg_start:
        .byte "PRESS START"
msg_paused:
        .byte "   PAUSED  "
msg_blank:
        .byte "           "
msg_end:
.assert msg_paused - msg_start = MESSAGE_LEN, error, "messages must fill the line"
.assert msg_blank - msg_paused = MESSAGE_LEN, error, "messages must fill the line"
.assert msg_end - msg_blank = MESSAGE_LEN, error, "messages must fill the line"

; X = MSG_*: queues that message for the next vblank.
queue_message:
        lda messages,x
        sta src
        lda messages+1,x
        sta src+1
        lda #>NT_MESSAGE
        sta ppu_hi
        lda #<NT_MESSAGE
        sta ppu_lo
        lda #MESSAGE_LEN
        jsr vram_open
        ldy #0
@char:
        lda (src),y
        sta vram_buf,x
        inx
        iny
        cpy #MESSAGE_LEN
        bne @char
        jmp vram_close
