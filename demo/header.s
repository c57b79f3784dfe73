; The cartridge image header, in the NES 2.0 form: it is the form that can
; say the board has bus conflicts (submapper 2) and give the exact sizes of
; the battery RAM and the CHR RAM.

.segment "HEADER"
        .byte "NES", $1A
        .byte 4                 ; PRG ROM: four 16 KB banks
        .byte 0                 ; CHR ROM: none, the board has CHR RAM
        .byte $23               ; mapper 2 (low nibble), battery, vertical mirroring
        .byte $08               ; mapper high nibble 0, NES 2.0
        .byte $20               ; submapper 2: UxROM with bus conflicts
        .byte $00               ; no size high bits
        .byte $70               ; PRG RAM: none volatile, 64 << 7 = 8 KB battery-backed
        .byte $07               ; CHR RAM: 64 << 7 = 8 KB, none battery-backed
        .byte $00               ; NTSC
        .byte $00, $00
        .byte $01               ; standard controllers
