; Side B of the two-side test disk: one file, the program side A's program
; loads by side B's disk ID and starts. It reports, then waits for the disk
; to change by polling the drive status, as a program waiting for the
; player does; each time the disk comes back it spins the motor up to the
; head's first byte (disk activity, no disk-ID check) and counts the change
; at CHANGES.

.include "disk.inc"

FDS_CTRL        = $4025
CHANGES         = $6081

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
@change:
        wait_disk_change
        inc CHANGES
        lda #$2E                ; the motor from the start of the side
        sta FDS_CTRL
        lda #$2D
        sta FDS_CTRL
@spin:  lda DRIVE_STATUS
        and #3
        beq @read               ; in the drive and reading
        and #1
        beq @spin
        bne @change             ; taken out again meanwhile
@read:  lda #$2E
        sta FDS_CTRL
        jmp @change
text_ok:
        .byte "SIDE B OK", 0
side_b_end:
        .reloc
