; Side B of the two-side test disk: one file, the program side A's program
; loads by side B's disk ID and starts. It reports, then polls the drive
; status without end, as a program waiting for a disk change does.

.include "disk.inc"

.segment "SIDE"
        disk_info 1, 0
        file_count 1

        file_header 0, 0, "SIDEB   ", $6800, side_b_end - side_b_start, 0
        .org $6800
side_b_start:
        .byte 'B'               ; side A's program checks it before jumping in
        ldy #0
@text:  lda text_ok,y
        sta PROTO_TEXT,y
        beq @done
        iny
        bne @text
@done:  lda #0
        sta PROTO_STATUS
@poll:  lda DRIVE_STATUS
        jmp @poll
text_ok:
        .byte "SIDE B OK", 0
side_b_end:
        .reloc
