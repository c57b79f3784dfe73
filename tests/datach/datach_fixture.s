; A Datach (board 157) cartridge that reads the barcode reader: it clears
; $0300-$03FF, switches the reader's register on at $6000, waits for the
; first light module of a swipe, then stores 256 reads of $6000 to
; $0300-$03FF, one every 14 CPU cycles, and idles.

.segment "HEADER"
        .byte "NES", $1A
        .byte 1                 ; PRG ROM: one 16 KB bank
        .byte 0                 ; CHR ROM: none (the board has CHR RAM)
        .byte $D0               ; board 157 (low nibble $D), horizontal mirroring
        .byte $90               ; board 157 (high nibble $9), iNES
        .byte $00, $00, $00, $00, $00, $00, $00, $00

.segment "CODE"
reset:
        sei
        cld
        ldx #$FF
        txs
        lda #0
        tax
clear:  sta $0300, x
        inx
        bne clear
        lda #$80                ; $800D bit 7: the reader and EEPROM lines readable
        sta $800D

wait:   lda $6000
        and #$08
        beq wait

        ldx #0
sample: lda $6000               ; 4 cycles
        sta $0300, x            ; 5
        inx                     ; 2
        bne sample              ; 3 when taken: 14 in all

idle:   jmp idle

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
