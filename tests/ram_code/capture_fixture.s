; A cartridge that runs code from RAM: board 0 with 8 KB of work RAM. In its
; first frame it copies small routines to $0300, $0400, $0180 (the stack
; page) and $6000 (work RAM) and calls them: the one at $0300 directly and
; through the RAM mirror at $0B00, the one at $0400 300 times with a 16-bit
; counter in the same 1 KB chunk changed before each call. Then it idles.

COUNTER = $0500

.segment "HEADER"
        .byte "NES", $1A
        .byte 1                 ; PRG ROM: one 16 KB bank
        .byte 0                 ; CHR ROM: none
        .byte $00               ; board 0, horizontal mirroring
        .byte $08               ; NES 2.0
        .byte $00, $00
        .byte $07               ; PRG RAM: 64 << 7 = 8 KB
        .byte $07               ; CHR RAM: 8 KB
        .byte $00               ; NTSC
        .byte $00, $00, $00

.segment "CODE"
; LDA #$01 / STA $10 / RTS
routine:
        .byte $A9, $01, $85, $10, $60
ROUTINE_SIZE = * - routine

reset:
        sei
        cld
        ldx #$FF
        txs
        ldx #ROUTINE_SIZE - 1
copy:   lda routine, x
        sta $0300, x
        dex
        bpl copy
        lda #$60                ; RTS
        sta $0400
        sta $0180
        sta $6000
        lda #0
        sta COUNTER
        sta COUNTER + 1

        jsr $0300
        jsr $0B00               ; the same bytes through the mirror
        jsr $0180
        jsr $6000

        ; 300 calls, each with another value of the counter beside the code.
calls:  inc COUNTER
        bne call
        inc COUNTER + 1
call:   jsr $0400
        lda COUNTER
        cmp #<300
        bne calls
        lda COUNTER + 1
        cmp #>300
        bne calls

idle:   jmp idle

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
