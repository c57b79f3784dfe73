; Bank 2: what the screen is made of (font, palette, the title screen's
; texts) and the score display task that writes the scores every frame.

.include "demo.inc"
.include "text.inc"

.import vram_open, vram_close
.export hud_update, font, palette, title_screen
.export FONT_GLYPHS

.segment "BANK2"
        bank_number_table

; ---------------------------------------------------------------------------
; The score display task

hud_update:
        lda #>NT_SCORE
        sta ppu_hi
        lda #<NT_SCORE
        sta ppu_lo
        ldy #score
        jsr queue_bcd
        lda #>NT_HISCORE
        sta ppu_hi
        lda #<NT_HISCORE
        sta ppu_lo
        ldy #hiscore
        ; fall through

; Y = zero-page address of a three-byte BCD number: queues its six digits
; at ppu_hi/ppu_lo.
queue_bcd:
        lda #6
        jsr vram_open
        lda #3
        sta tmp
@byte:
        lda a:$0000,y
        lsr a
        lsr a
        lsr a
        lsr a
        ora #TILE_DIGIT
        sta vram_buf,x
        inx
        lda a:$0000,y
        and #$0F
        ora #TILE_DIGIT
        sta vram_buf,x
        inx
        iny
        dec tmp
        bne @byte
        jmp vram_close

; ---------------------------------------------------------------------------
; The title screen, drawn once at start-up

title_screen:
        screen_text $2047, "QUARLE NATIVE DEMO"     ; row 2
        screen_text $2083, "SCORE"                  ; row 4
        screen_text $2092, "TOP"
        screen_text $20A2, "----------------------------"   ; row 5
        screen_text $2342, "----------------------------"   ; row 26
        .byte 0

palette:
        .byte $0F, $30, $10, $00        ; background: white text on black
        .byte $0F, $30, $10, $00
        .byte $0F, $30, $10, $00
        .byte $0F, $30, $10, $00
        .byte $0F, $2A, $1A, $0A        ; sprite palette 0: the player, green
        .byte $0F, $28, $18, $08        ; sprite palette 1: the coin, yellow
        .byte $0F, $30, $10, $00
        .byte $0F, $30, $10, $00

; ---------------------------------------------------------------------------
; Tiles, one bit per pixel, top row first: ASCII from space to "Z", then the
; two sprites.

font:
        .byte $00,$00,$00,$00,$00,$00,$00,$00   ; space
        .byte $18,$18,$18,$18,$18,$00,$18,$00   ; !
        .byte $66,$66,$66,$00,$00,$00,$00,$00   ; "
        .byte $66,$66,$FF,$66,$FF,$66,$66,$00   ; #
        .byte $18,$3E,$60,$3C,$06,$7C,$18,$00   ; $
        .byte $62,$66,$0C,$18,$30,$66,$46,$00   ; %
        .byte $3C,$66,$3C,$38,$67,$66,$3F,$00   ; &
        .byte $06,$0C,$18,$00,$00,$00,$00,$00   ; '
        .byte $0C,$18,$30,$30,$30,$18,$0C,$00   ; (
        .byte $30,$18,$0C,$0C,$0C,$18,$30,$00   ; )
        .byte $00,$66,$3C,$FF,$3C,$66,$00,$00   ; *
        .byte $00,$18,$18,$7E,$18,$18,$00,$00   ; +
        .byte $00,$00,$00,$00,$00,$18,$18,$30   ; ,
        .byte $00,$00,$00,$7E,$00,$00,$00,$00   ; -
        .byte $00,$00,$00,$00,$00,$18,$18,$00   ; .
        .byte $00,$03,$06,$0C,$18,$30,$60,$00   ; /
        .byte $3C,$66,$6E,$76,$66,$66,$3C,$00   ; 0
        .byte $18,$38,$18,$18,$18,$18,$7E,$00   ; 1
        .byte $3C,$66,$06,$0C,$30,$60,$7E,$00   ; 2
        .byte $3C,$66,$06,$1C,$06,$66,$3C,$00   ; 3
        .byte $0C,$1C,$3C,$6C,$7E,$0C,$0C,$00   ; 4
        .byte $7E,$60,$7C,$06,$06,$66,$3C,$00   ; 5
        .byte $3C,$66,$60,$7C,$66,$66,$3C,$00   ; 6
        .byte $7E,$66,$0C,$18,$18,$18,$18,$00   ; 7
        .byte $3C,$66,$66,$3C,$66,$66,$3C,$00   ; 8
        .byte $3C,$66,$66,$3E,$06,$66,$3C,$00   ; 9
        .byte $00,$00,$18,$00,$00,$18,$00,$00   ; :
        .byte $00,$00,$18,$00,$00,$18,$18,$30   ; ;
        .byte $0E,$18,$30,$60,$30,$18,$0E,$00   ; <
        .byte $00,$00,$7E,$00,$7E,$00,$00,$00   ; =
        .byte $70,$18,$0C,$06,$0C,$18,$70,$00   ; >
        .byte $3C,$66,$06,$0C,$18,$00,$18,$00   ; ?
        .byte $3C,$66,$6E,$6E,$60,$62,$3C,$00   ; @
        .byte $18,$3C,$66,$7E,$66,$66,$66,$00   ; A
        .byte $7C,$66,$66,$7C,$66,$66,$7C,$00   ; B
        .byte $3C,$66,$60,$60,$60,$66,$3C,$00   ; C
        .byte $78,$6C,$66,$66,$66,$6C,$78,$00   ; D
        .byte $7E,$60,$60,$78,$60,$60,$7E,$00   ; E
        .byte $7E,$60,$60,$78,$60,$60,$60,$00   ; F
        .byte $3C,$66,$60,$6E,$66,$66,$3C,$00   ; G
        .byte $66,$66,$66,$7E,$66,$66,$66,$00   ; H
        .byte $3C,$18,$18,$18,$18,$18,$3C,$00   ; I
        .byte $1E,$0C,$0C,$0C,$0C,$6C,$38,$00   ; J
        .byte $66,$6C,$78,$70,$78,$6C,$66,$00   ; K
        .byte $60,$60,$60,$60,$60,$60,$7E,$00   ; L
        .byte $63,$77,$7F,$6B,$63,$63,$63,$00   ; M
        .byte $66,$76,$7E,$7E,$6E,$66,$66,$00   ; N
        .byte $3C,$66,$66,$66,$66,$66,$3C,$00   ; O
        .byte $7C,$66,$66,$7C,$60,$60,$60,$00   ; P
        .byte $3C,$66,$66,$66,$66,$3C,$0E,$00   ; Q
        .byte $7C,$66,$66,$7C,$78,$6C,$66,$00   ; R
        .byte $3C,$66,$60,$3C,$06,$66,$3C,$00   ; S
        .byte $7E,$18,$18,$18,$18,$18,$18,$00   ; T
        .byte $66,$66,$66,$66,$66,$66,$3C,$00   ; U
        .byte $66,$66,$66,$66,$66,$3C,$18,$00   ; V
        .byte $63,$63,$63,$6B,$7F,$77,$63,$00   ; W
        .byte $66,$66,$3C,$18,$3C,$66,$66,$00   ; X
        .byte $66,$66,$66,$3C,$18,$18,$18,$00   ; Y
        .byte $7E,$06,$0C,$18,$30,$60,$7E,$00   ; Z
.assert (* - font) / 8 = TILE_PLAYER, error, "the sprite tiles must follow Z"
        .byte $3C,$7E,$DB,$FF,$BD,$C3,$7E,$3C   ; the player: a face
        .byte $3C,$7E,$E7,$DB,$DB,$E7,$7E,$3C   ; the coin
font_end:
.assert (font_end - font) / 8 = TILE_COIN + 1, error, "the coin is the last tile"

FONT_GLYPHS = (font_end - font) / 8
