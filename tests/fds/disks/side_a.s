; Side A of the test disks. Its boot files are a program, a pattern file
; (through the data port) and the vectors; a fourth file, with an ID above
; the boot ID, stays on the disk until the program asks for it.
;
; The program checks what the boot loaded, loads the fourth file through
; the BIOS's load by disk ID, writes a file of its own behind the others
; and reads it back through the same load, then reports by the $6000
; protocol in disk RAM.
;
; Built with TWO_SIDES (the two-side disk) it then asks the load by disk ID
; for the disk whose ID stands at WANT_ID (side B's, loaded at boot; a test
; may put another there), and after each refusal waits for the disk to be
; taken out and put back, as a disk program waits for the player. Side B's
; program, once loaded, reports.

.include "disk.inc"

; A branch to a failure report, which may lie out of a branch's reach.
.macro jne target
        beq :+
        jmp target
:
.endmacro

MAIN_ADDR       = $6100
CHR_BYTES       = 64
LATE_ADDR       = $7000
LATE_BYTES      = 32
SAVE_SOURCE     = $7200
SAVE_ADDR       = $7400
SAVE_BYTES      = 40
WANT_ID         = $7F00
ATTEMPTS        = $6080     ; loads of side B tried
SIDE_B_ENTRY    = $6800     ; side B's program, which begins with a signature
TEXT            = $F0       ; the text of a report
TEMP            = $F2

.ifdef TWO_SIDES
FILES           = 5
.else
FILES           = 4
.endif

.segment "SIDE"
        disk_info 0, 2
        file_count FILES

; ---- file 0: the program --------------------------------------------------
        file_header 0, 0, "MAIN    ", MAIN_ADDR, main_end - main_start, 0
        .org MAIN_ADDR
main_start:
        sei
        cld
        ldx #$FF
        txs
        lda #$80
        sta PROTO_STATUS
        lda #$DE
        sta PROTO_STATUS+1
        lda #$B0
        sta PROTO_STATUS+2
        lda #$61
        sta PROTO_STATUS+3
        lda #0
        sta PROTO_TEXT

        ; The pattern file came through the data port.
        bit PPUSTATUS
        lda #0
        sta PPUADDR
        sta PPUADDR
        lda PPUDATA             ; the port's first read gives its buffer
        lda #3
        sta TEMP
        ldx #CHR_BYTES
@chr:   lda PPUDATA
        cmp TEMP
        jne chr_bad
        lda TEMP
        clc
        adc #7
        sta TEMP
        dex
        bne @chr

        ; The file with the higher ID stayed on the disk.
        ldx #LATE_BYTES - 1
@late0: lda LATE_ADDR,x
        jne late_early
        dex
        bpl @late0

        ; The load by disk ID fetches it.
        lda #<own_id
        sta BIOS_ID_PTR
        lda #>own_id
        sta BIOS_ID_PTR+1
        lda #<list_late
        sta BIOS_ARG_PTR
        lda #>list_late
        sta BIOS_ARG_PTR+1
        jsr BIOS_LOAD_FILES
        jne load_bad
        cpx #1
        jne load_bad
        ldx #LATE_BYTES - 1
@late1: txa
        eor #$A5
        cmp LATE_ADDR,x
        jne late_wrong
        dex
        bpl @late1

        ; A file of the program's own goes behind the others.
        ldx #SAVE_BYTES - 1
@fill:  stx TEMP
        txa
        asl a
        clc
        adc TEMP
        eor #$5A
        sta SAVE_SOURCE,x
        dex
        bpl @fill
        lda #<record
        sta BIOS_ARG_PTR
        lda #>record
        sta BIOS_ARG_PTR+1
        lda #FILES
        jsr BIOS_WRITE_FILE
        jne write_bad

        ; ... and reads back.
        lda #<list_save
        sta BIOS_ARG_PTR
        lda #>list_save
        sta BIOS_ARG_PTR+1
        jsr BIOS_LOAD_FILES
        jne readback_bad
        cpx #1
        jne readback_bad
        ldx #SAVE_BYTES - 1
@back:  lda SAVE_SOURCE,x
        cmp SAVE_ADDR,x
        jne readback_wrong
        dex
        bpl @back
.ifdef TWO_SIDES
        jmp ask_side_b
.else
        lda #<text_ok
        ldx #>text_ok
        ldy #0
        jmp report
.endif

chr_bad:
        lda #<text_chr
        ldx #>text_chr
        ldy #2
        jmp report
late_early:
        lda #<text_late_early
        ldx #>text_late_early
        ldy #3
        jmp report
load_bad:
        lda #<text_load
        ldx #>text_load
        ldy #4
        jmp report
late_wrong:
        lda #<text_late_wrong
        ldx #>text_late_wrong
        ldy #5
        jmp report
write_bad:
        lda #<text_write
        ldx #>text_write
        ldy #6
        jmp report
readback_bad:
        lda #<text_readback
        ldx #>text_readback
        ldy #7
        jmp report
readback_wrong:
        lda #<text_readback_wrong
        ldx #>text_readback_wrong
        ldy #8
        jmp report

; The text at X:A goes to $6004, then the result Y to $6000.
report:
        sta TEXT
        stx TEXT+1
        tya
        pha
        ldy #0
@copy:  lda (TEXT),y
        sta PROTO_TEXT,y
        beq @done
        iny
        bne @copy
@done:  pla
        sta PROTO_STATUS
@halt:  jmp @halt

.ifdef TWO_SIDES
ask_side_b:
        ldy #0
@text:  lda text_side_a,y
        sta PROTO_TEXT,y
        beq @try
        iny
        bne @text
@try:   lda #<WANT_ID
        sta BIOS_ID_PTR
        lda #>WANT_ID
        sta BIOS_ID_PTR+1
        lda #<list_side_b
        sta BIOS_ARG_PTR
        lda #>list_side_b
        sta BIOS_ARG_PTR+1
        jsr BIOS_LOAD_FILES
        beq @loaded
        inc ATTEMPTS
        wait_disk_change
        jmp @try
@loaded:
        lda SIDE_B_ENTRY
        cmp #'B'
        bne @other
        jmp SIDE_B_ENTRY + 1
@other: lda #<text_other_side
        ldx #>text_other_side
        ldy #9
        jmp report
.endif

nmi_stub:
irq_stub:
        rti

own_id:         disk_id 0
list_late:      .byte 5, $FF
list_save:      .byte 9, $FF
record:         .byte 9, "SAVE0001"
                .word SAVE_ADDR, SAVE_BYTES
                .byte 0
                .word SAVE_SOURCE
text_ok:        .byte "LOAD AND WRITE OK", 0
text_chr:       .byte "PATTERN FILE NOT LOADED", 0
text_late_early: .byte "LATE FILE LOADED AT BOOT", 0
text_load:      .byte "LOAD BY DISK ID FAILED", 0
text_late_wrong: .byte "LATE FILE WRONG", 0
text_write:     .byte "FILE WRITE FAILED", 0
text_readback:  .byte "WRITTEN FILE NOT LOADED", 0
text_readback_wrong: .byte "WRITTEN FILE WRONG", 0
.ifdef TWO_SIDES
list_side_b:    .byte 0, $FF
text_side_a:    .byte "SIDE A DONE", 0
text_other_side: .byte "NOT SIDE B", 0
.endif
main_end:
        .reloc

; ---- file 1: patterns -----------------------------------------------------
        file_header 1, 1, "PATTERNS", $0000, CHR_BYTES, 1
        .repeat CHR_BYTES, i
        .byte (i * 7 + 3) & $FF
        .endrepeat

; ---- file 2: the vectors --------------------------------------------------
        file_header 2, 2, "VECTORS ", $DFF6, 10, 0
        .word nmi_stub, nmi_stub, nmi_stub, main_start, irq_stub

; ---- file 3: loaded on request ----------------------------------------------
        file_header 3, 5, "LATE    ", LATE_ADDR, LATE_BYTES, 0
        .repeat LATE_BYTES, i
        .byte i ^ $A5
        .endrepeat

.ifdef TWO_SIDES
; ---- file 4: the disk ID the program asks for -------------------------------
        file_header 4, 1, "WANTID  ", WANT_ID, 10, 0
        disk_id 1
.endif
