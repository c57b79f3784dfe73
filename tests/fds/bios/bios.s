; The test BIOS: the project's own 8 KB disk-system BIOS, written for the
; tests (no disk-system BIOS image is part of the project). It keeps the
; conventions disk programs rely on: the vectors at $DFF6-$DFFF, the NMI
; dispatch by $0100 and the IRQ dispatch by $0101, and the warm start by
; $0102/$0103. At a cold start it reads the boot side's disk information,
; loads every file whose ID is at most the boot ID (kind 0 into CPU space,
; kinds 1 and 2 through $2006/$2007), stops the motor and jumps to ($DFFC).
;
; The drive is polled: a byte is ready when $4030 bit 1 is set, and the head
; has stopped (end of side, or no disk) when $4032 bit 1 is set. A block of
; another type than the one looked for is passed over, so a missing block
; is an error only at the end of the side.
;
; Two entry points serve disk programs (bios.inc): the load by disk ID at
; $E000, whose first instruction is the JSR of the disk-ID check, and the
; file write at $E100.

.include "bios.inc"

.export load_files, write_file

PPUCTRL         = $2000
PPUMASK         = $2001
PPUSTATUS       = $2002
PPUADDR         = $2006
PPUDATA         = $2007
FDS_IO_ENABLE   = $4023
FDS_WRITE       = $4024
FDS_CTRL        = $4025
FDS_EXT         = $4026
FDS_STATUS      = $4030
FDS_READ        = $4031
DRIVE_STATUS    = $4032

; $4025: bit 0 motor, 1 transfer reset, 2 read mode, 3 horizontal
; mirroring, 4 CRC control, 5 always set, 6 transfer start.
CTRL_IDLE       = $2E   ; motor off, head held at the start
CTRL_READ       = $2D
CTRL_READ_START = $6D
CTRL_READ_CRC   = $7D
CTRL_WRITE      = $29   ; writing $4024 (zeros while the transfer has not started)
CTRL_WRITE_START = $69
CTRL_WRITE_CRC  = $79

; Gaps written around a block: the zeros before it cover a block of the
; image's own layout that stood at the same place.
GAP_BEFORE      = 100
GAP_BETWEEN     = 20
GAP_AFTER       = 40

; Zero page while a BIOS routine runs.
DEST            = $04   ; where file bytes go, or come from
COUNT           = $06   ; bytes left
KIND            = $08
BOOT_ID         = $09
REMAINING       = $0A   ; files left on the side
LOADED          = $0B
WANT            = $0C   ; the block type looked for
STATUS          = $0D   ; $4030 as read with the last byte
SAVED_SP        = $0E   ; the stack of the routine's caller, for failures
STORE           = $0F   ; the data block is kept (else passed over)
HDR             = $10   ; the last file header: number, ID, name (8), address, size, kind
HDR_ID          = HDR + 1
HDR_ADDR        = HDR + 10
HDR_SIZE        = HDR + 12
HDR_KIND        = HDR + 14
TEMP            = $1F
INDEX           = $20   ; the place of the file being written

; ---------------------------------------------------------------------------
; Load by disk ID. ($00) points at the 10 ID bytes of the disk information
; block ($FF matches any byte); ($02) at the file IDs to load, ending with
; $FF. Returns A = 0 (X = files loaded) or an error code.

.segment "LOADFILES"
load_files:
        jsr check_disk          ; the disk-ID check, watched by automatic swaps
        jsr read_file_count
        lda #0
        sta LOADED
@next:  lda REMAINING
        beq @done
        jsr read_header
        ldy #0
@scan:  lda (BIOS_ARG_PTR),y
        cmp #$FF
        beq @skip
        cmp HDR_ID
        beq @load
        iny
        bne @scan
@skip:  lda #0
        beq @data
@load:  inc LOADED
        lda #1
@data:  sta STORE
        jsr read_data
        dec REMAINING
        jmp @next
@done:  jsr motor_off
        ldx LOADED
        lda #0
        rts

; ---------------------------------------------------------------------------
; File write. A = the file's place on the side (0 .. the file count: the
; file there and all after it are replaced, the file count becomes place
; + 1); ($00) the disk ID; ($02) the file record (bios.inc). Returns A = 0
; or an error code.

.segment "WRITEFILE"
write_file:
        sta INDEX
        jsr check_disk
        lda DRIVE_STATUS
        and #4
        beq @writable
        lda #ERR_PROTECTED
        jmp fail
@writable:
        jsr read_file_count
        lda REMAINING
        cmp INDEX
        bcs @place
        lda #ERR_FILE_INDEX
        jmp fail
@place: lda INDEX
        sta LOADED              ; files to pass over
@pass:  lda LOADED
        beq @header
        jsr read_header
        lda #0
        sta STORE
        jsr read_data
        dec LOADED
        jmp @pass

@header:
        jsr write_start
        ldy #GAP_BEFORE
        jsr write_zeros
        lda #3
        jsr write_block_start
        lda INDEX               ; the file number
        jsr write_byte
        ldy #FILE_ID
@fields:
        lda (BIOS_ARG_PTR),y    ; ID, name, address, size, kind
        jsr write_byte
        iny
        cpy #FILE_SOURCE
        bne @fields
        jsr write_crc

        ldy #GAP_BETWEEN
        jsr write_zeros
        lda #4
        jsr write_block_start
        ldy #FILE_SOURCE
        lda (BIOS_ARG_PTR),y
        sta DEST
        iny
        lda (BIOS_ARG_PTR),y
        sta DEST+1
        ldy #FILE_SIZE
        lda (BIOS_ARG_PTR),y
        sta COUNT
        iny
        lda (BIOS_ARG_PTR),y
        sta COUNT+1
@bytes: lda COUNT
        ora COUNT+1
        beq @bytes_done
        ldy #0
        lda (DEST),y
        jsr write_byte
        inc DEST
        bne @counted
        inc DEST+1
@counted:
        jsr count_down
        jmp @bytes
@bytes_done:
        jsr write_crc
        ldy #GAP_AFTER
        jsr write_zeros
        jsr motor_off

        ; The second pass: the file count becomes place + 1.
        jsr check_disk
        jsr write_start
        ldy #GAP_BEFORE
        jsr write_zeros
        lda #2
        jsr write_block_start
        lda INDEX
        clc
        adc #1
        jsr write_byte
        jsr write_crc
        ldy #GAP_AFTER
        jsr write_zeros
        jsr motor_off
        lda #0
        rts

.segment "CODE"

; ---------------------------------------------------------------------------
; Start-up

reset:
        sei
        cld
        ldx #$FF
        txs
        lda #CTRL_IDLE
        sta FDS_CTRL
        lda RESET_FLAG
        cmp #$35
        bne @cold
        lda RESET_TYPE
        cmp #$AC
        beq @warm
        cmp #$53
        bne @cold
@warm:  jmp ($DFFC)

@cold:  lda #0
        sta PPUCTRL
        sta PPUMASK
        sta RESET_FLAG
        sta FDS_IO_ENABLE
        lda #$83                ; disk and sound registers on
        sta FDS_IO_ENABLE
        lda #$FF
        sta FDS_EXT
        lda #$C0                ; the program's third NMI vector, its IRQ vector
        sta NMI_ACTION
        sta IRQ_ACTION
        jsr boot_disk
        bne boot_error
        lda #$35
        sta RESET_FLAG
        lda #$AC
        sta RESET_TYPE
        jmp ($DFFC)

; Loads the boot files; A = 0 or an error code.
boot_disk:
        lda #0
        sta BIOS_ID_PTR
        sta BIOS_ID_PTR+1       ; no disk ID to compare
        jsr check_disk
        jsr read_file_count
@next:  lda REMAINING
        beq @done
        jsr read_header
        lda BOOT_ID
        cmp HDR_ID              ; C: the file's ID is at most the boot ID
        lda #0
        rol a
        sta STORE
        jsr read_data
        dec REMAINING
        jmp @next
@done:  jsr motor_off
        lda #0
        rts

; A failed boot shows "DISK ERROR nn" on the screen and reports the code
; by the $6000 protocol, then waits.
boot_error:
        sta TEMP
        sta $6000
        lda #$DE
        sta $6001
        lda #$B0
        sta $6002
        lda #$61
        sta $6003
        lda #0
        sta PPUCTRL
        sta PPUMASK
        sta NMI_ACTION
        ldx #0
@text:  lda error_text,x
        sta $6004,x
        inx
        cpx #11
        bne @text
        lda TEMP
        lsr a
        lsr a
        lsr a
        lsr a
        tay
        lda hex_digits,y
        sta $6004,x
        inx
        lda TEMP
        and #$0F
        tay
        lda hex_digits,y
        sta $6004,x
        lda #0
        sta $6005,x
        bit PPUSTATUS
        lda #$21
        sta PPUADDR
        lda #$CA
        sta PPUADDR
        ldx #0
@screen:
        lda $6004,x
        beq @halt
        sta PPUDATA
        inx
        bne @screen
@halt:  jmp @halt

; ---------------------------------------------------------------------------
; The drive

motor_off:
        lda #CTRL_IDLE
        sta FDS_CTRL
        rts

; Fails the routine that called the one calling check_disk: back to that
; routine's caller with A = the error code and the motor stopped.
fail:   ldx SAVED_SP
        txs
        pha
        jsr motor_off
        ldx #0
        pla                     ; the flags follow the code
        rts

; Starts the motor from the start of the side and waits until the head reads.
motor_on:
        lda DRIVE_STATUS
        lsr a
        bcs @none
        lda #CTRL_IDLE
        sta FDS_CTRL
        lda #CTRL_READ
        sta FDS_CTRL
@wait:  lda DRIVE_STATUS
        lsr a
        bcs @none
        lsr a
        bcs @wait
        rts
@none:  lda #ERR_NO_DISK
        jmp fail

; Reads the disk information block and compares its ID with ($00) (nothing
; to compare when $01 is 0). Keeps the boot ID. Sets the stack that failures
; return to: the caller's caller.
check_disk:
        tsx
        inx
        inx
        stx SAVED_SP
        jsr motor_on
        lda #1
        jsr find_block
        ldy #0
@mark:  jsr next_byte
        cmp disk_mark,y
        bne @not_disk
        iny
        cpy #14
        bne @mark
        ldy #0
@id:    jsr next_byte
        sta TEMP
        lda BIOS_ID_PTR+1
        beq @id_ok
        lda (BIOS_ID_PTR),y
        cmp #$FF
        beq @id_ok
        cmp TEMP
        bne @wrong
@id_ok: iny
        cpy #10
        bne @id
        jsr next_byte
        sta BOOT_ID
        ldy #30                 ; the rest of the 56 bytes
@rest:  jsr next_byte
        dey
        bne @rest
        jmp end_block
@not_disk:
        lda #ERR_NOT_A_DISK
        jmp fail
@wrong: lda #ERR_WRONG_DISK
        jmp fail

; The next byte the head delivers, in A ($4030 as read with it in STATUS).
; Keeps Y.
next_byte:
@poll:  lda FDS_STATUS
        tax
        and #2
        bne @ready
        lda DRIVE_STATUS
        and #2
        beq @poll
        lda #ERR_END_OF_SIDE
        jmp fail
@ready: stx STATUS
        lda FDS_READ
        rts

; At least one byte under the head (about 210 cycles). Keeps A and Y.
byte_delay:
        ldx #40
@wait:  dex
        bne @wait
        rts

; Waits for the next block of type A; its type byte has been read on return.
find_block:
        sta WANT
@arm:   lda #CTRL_READ          ; a byte without the transfer: the CRC and the gap restart
        sta FDS_CTRL
        jsr byte_delay
        lda #CTRL_READ_START
        sta FDS_CTRL
        jsr next_byte           ; the mark that ends the gap
        jsr next_byte           ; the block's type
        cmp WANT
        bne @arm
        rts

; The block's two CRC bytes: the check runs once both are in, so CRC
; control goes on after the first.
end_block:
        jsr next_byte
        lda #CTRL_READ_CRC
        sta FDS_CTRL
        jsr next_byte
        lda STATUS
        and #$10
        bne @bad
        rts
@bad:   lda #ERR_CRC
        jmp fail

read_file_count:
        lda #2
        jsr find_block
        jsr next_byte
        sta REMAINING
        jmp end_block

read_header:
        lda #3
        jsr find_block
        ldy #0
@byte:  jsr next_byte
        sta HDR,y
        iny
        cpy #15
        bne @byte
        jmp end_block

; The data block of the last header: stored when STORE is set (kind 0 into
; CPU space, else through the picture processor's data port), else read
; past.
read_data:
        lda #4
        jsr find_block
        lda HDR_ADDR
        sta DEST
        lda HDR_ADDR+1
        sta DEST+1
        lda HDR_SIZE
        sta COUNT
        lda HDR_SIZE+1
        sta COUNT+1
        lda HDR_KIND
        sta KIND
        lda STORE
        beq @next
        lda KIND
        beq @next
        bit PPUSTATUS
        lda DEST+1
        sta PPUADDR
        lda DEST
        sta PPUADDR
@next:  lda COUNT
        ora COUNT+1
        beq @end
        jsr next_byte
        ldx STORE
        beq @counted
        ldx KIND
        bne @ppu
        ldy #0
        sta (DEST),y
        inc DEST
        bne @counted
        inc DEST+1
        jmp @counted
@ppu:   sta PPUDATA
@counted:
        jsr count_down
        jmp @next
@end:   jmp end_block

count_down:
        lda COUNT
        bne @low
        dec COUNT+1
@low:   dec COUNT
        rts

; Writing. Each byte given to $4024 goes onto the disk at the next byte
; step; the step that stores one raises the transfer flag for the next.

; Three bytes into the gap behind the last block read (a write position two
; bytes behind the head must not reach it), then zeros.
write_start:
        lda #CTRL_READ
        sta FDS_CTRL
        jsr byte_delay
        jsr byte_delay
        jsr byte_delay
write_zeros_mode:
        lda #0
        sta FDS_WRITE
        lda #CTRL_WRITE
        sta FDS_CTRL
        rts

; A goes out next. Keeps Y.
write_byte:
        pha
        jsr next_byte
        pla
        sta FDS_WRITE
        rts

; Y zeros.
write_zeros:
        lda #0
        jsr write_byte
        dey
        bne write_zeros
        rts

; The block's mark, then its type A.
write_block_start:
        pha
        jsr next_byte
        lda #CTRL_WRITE_START
        sta FDS_CTRL
        lda #$80
        sta FDS_WRITE
        pla
        jmp write_byte

; The block's CRC after its last byte, then zeros again.
write_crc:
        jsr next_byte
        lda #CTRL_WRITE_CRC
        sta FDS_CTRL
        jsr byte_delay
        jsr byte_delay
        jmp write_zeros_mode

; ---------------------------------------------------------------------------
; Interrupts

nmi:    bit NMI_ACTION
        bpl @low
        bvc @second
        jmp ($DFFA)
@second:
        jmp ($DFF8)
@low:   bvc @bios
        jmp ($DFF6)
@bios:  rti

; $C0 goes straight to the program's handler, in as few cycles as the
; conventions allow; every other setting only acknowledges the drive.
irq:    bit IRQ_ACTION
        bmi @high
@ack:   pha
        lda FDS_STATUS
        pla
        rti
@high:  bvc @ack
        jmp ($DFFE)

.segment "RODATA"
disk_mark:
        .byte "*NINTENDO-HVC*"
error_text:
        .byte "DISK ERROR "
hex_digits:
        .byte "0123456789ABCDEF"

.segment "VECTORS"
        .word nmi, reset, irq
