; The fixed bank ($C000-$FFFF): start-up, the frame loop, the NMI, the bank
; switch and the services the switchable banks call back into.
;
; A frame: the main loop waits for the NMI, reads the pad, then runs each
; frame task in its own bank (game, sound, score display). The tasks leave a
; sprite table and a list of display updates; the next NMI uploads both.

.include "demo.inc"

.import game_init, game_update          ; bank 0
.import sound_init, sound_update        ; bank 1
.import hud_update, font, palette       ; bank 2
.import title_screen
.import FONT_GLYPHS

.export vram_open, vram_close, save_hiscore

.segment "FIXED"
        bank_number_table               ; for a switch while bank 3 is at $8000

; ---------------------------------------------------------------------------
; Start-up

reset:
        sei
        cld                             ; the 2A03 ignores it; keeps the flag known
        ldx #$40
        stx APU_FRAME                   ; no frame-counter IRQ
        ldx #$FF
        txs
        inx                             ; X = 0
        stx PPUCTRL                     ; no NMI until the screen is ready
        stx PPUMASK
        stx APU_DMC                     ; no DMC IRQ
        bit PPUSTATUS                   ; the vblank flag may be set at power-on

        ; The PPU ignores writes for its first frame or so: wait for two
        ; vblanks, clearing RAM in between.
@vblank1:
        bit PPUSTATUS
        bpl @vblank1

        txa                             ; A = 0
@clear_ram:
        sta $0000,x
        sta $0100,x
        sta $0300,x
        sta $0400,x
        sta $0500,x
        sta $0600,x
        sta $0700,x
        inx
        bne @clear_ram
        lda #$FF                        ; sprite Y $FF is below the screen
@hide_sprites:
        sta oam_buf,x
        inx
        bne @hide_sprites

@vblank2:
        bit PPUSTATUS
        bpl @vblank2

        lda #BANK_GFX
        jsr switch_bank
        jsr load_font
        jsr load_palette
        jsr clear_nametables
        lda #<title_screen
        sta src
        lda #>title_screen
        sta src+1
        jsr draw_list

        jsr load_hiscore

        lda #BANK_SOUND
        jsr switch_bank
        jsr sound_init

        lda #BANK_GAME
        jsr switch_bank
        jsr game_init

        ; Turn the picture on inside a vblank so that the first frame is whole.
@vblank3:
        bit PPUSTATUS
        bpl @vblank3
        lda #0
        sta PPUSCROLL
        sta PPUSCROLL
        lda #PPUMASK_SHOW
        sta PPUMASK
        lda #PPUCTRL_RUN
        sta PPUCTRL

; ---------------------------------------------------------------------------
; The frame loop

main_loop:
        jsr wait_nmi
        lda #0
        sta vram_len
        sta vram_buf                    ; an empty display list
        jsr read_pad
        jsr run_tasks
        lda #1
        sta vram_ready
        jmp main_loop

; Returns once the NMI has counted the next frame.
wait_nmi:
        lda frame_lo
@wait:
        cmp frame_lo
        beq @wait
        rts

; The frame's work, in this order: the game sets sound requests and display
; updates that the sound task and the score display then see in the same
; frame. Each entry is the task's bank and its address minus one, which is
; what RTS expects on the stack.
task_bank:
        .byte BANK_GAME, BANK_SOUND, BANK_GFX
task_lo:
        .lobytes game_update-1, sound_update-1, hud_update-1
task_hi:
        .hibytes game_update-1, sound_update-1, hud_update-1
TASK_COUNT = * - task_hi

run_tasks:
        ldx #0
@task:
        stx task_index
        lda task_bank,x
        jsr switch_bank
        jsr call_task                   ; returns here when the task returns
        ldx task_index
        inx
        cpx #TASK_COUNT
        bne @task
        rts

; Enters task task_index by pushing its address and "returning" to it; the
; task's own RTS then goes back to run_tasks.
call_task:
        ldx task_index
        lda task_hi,x
        pha
        lda task_lo,x
        pha
        rts

; A = bank to map at $8000. The value goes over the table byte that holds the
; same number, so the bus conflict leaves it unchanged.
switch_bank:
        sta cur_bank
        tax
        sta BANK_TABLE,x
        rts

; Reads pad 1 into pad, and the newly pressed buttons into pad_new.
read_pad:
        lda pad
        sta pad_prev
        ; Strobe high then low latches the buttons; eight reads shift them
        ; out, A first. The 1 put in pad comes out into carry after exactly
        ; eight shifts, which ends the loop without a counter.
        lda #1
        sta JOY1
        sta pad
        lsr a                           ; A = 0
        sta JOY1
@bit:
        lda JOY1
        lsr a                           ; the button (bit 0) into carry
        rol pad
        bcc @bit
        lda pad_prev
        eor #$FF
        and pad
        sta pad_new
        rts

; ---------------------------------------------------------------------------
; Interrupts

nmi:
        pha
        txa
        pha
        tya
        pha
        ; Upload only a finished frame: while the main loop is still working
        ; (vram_ready 0) the screen keeps the last frame. When it is set the
        ; main loop sits in wait_nmi, so borrowing src here is safe.
        lda vram_ready
        beq @scroll
        lda #0
        sta OAMADDR
        lda #>oam_buf
        sta OAMDMA
        lda #<vram_buf
        sta src
        lda #>vram_buf
        sta src+1
        jsr draw_list
        lda #0
        sta vram_ready
@scroll:
        ; PPUADDR writes share the scroll registers: set the scroll after them.
        lda #0
        sta PPUSCROLL
        sta PPUSCROLL
        lda #PPUCTRL_RUN
        sta PPUCTRL
        inc frame_lo
        bne @done
        inc frame_hi
@done:
        pla
        tay
        pla
        tax
        pla
        rti

; Nothing raises an IRQ (frame counter and DMC interrupts are off); BRK would.
irq:
        rti

; ---------------------------------------------------------------------------
; PPU memory, with rendering off or inside the vblank

; Copies the display list at (src) into PPU memory. Each entry is a PPU
; address (high byte first), a length of 1-255 and that many bytes; a zero
; high byte ends the list. A list is shorter than 256 bytes.
draw_list:
        bit PPUSTATUS                   ; the next PPUADDR write is a high byte
        ldy #0
@entry:
        lda (src),y
        beq @done
        sta PPUADDR
        iny
        lda (src),y
        sta PPUADDR
        iny
        lda (src),y
        tax
        iny
@byte:
        lda (src),y
        sta PPUDATA
        iny
        dex
        bne @byte
        beq @entry                      ; always
@done:
        rts

; The font is one bit per pixel (8 bytes a tile); CHR tiles have two planes.
; Plane 1 stays empty, so every set pixel takes colour 1 of its palette.
load_font:
        lda #<font
        sta src
        lda #>font
        sta src+1
        bit PPUSTATUS
        lda #$00
        sta PPUADDR
        sta PPUADDR
        ldx #<FONT_GLYPHS
@glyph:
        ldy #0
@plane0:
        lda (src),y
        sta PPUDATA
        iny
        cpy #8
        bne @plane0
        lda #0
@plane1:
        sta PPUDATA
        dey
        bne @plane1
        lda src
        clc
        adc #8
        sta src
        bcc @next
        inc src+1
@next:
        dex
        bne @glyph
        rts

load_palette:
        bit PPUSTATUS
        lda #$3F
        sta PPUADDR
        lda #$00
        sta PPUADDR
        tax
@colour:
        lda palette,x
        sta PPUDATA
        inx
        cpx #32
        bne @colour
        rts

; Nametable RAM starts with random bytes: blank both nametables and their
; attributes (tile 0 is the space).
clear_nametables:
        bit PPUSTATUS
        lda #$20
        sta PPUADDR
        lda #$00
        sta PPUADDR
        ldy #8                          ; 8 x 256 bytes
        tax
@byte:
        sta PPUDATA
        dex
        bne @byte
        dey
        bne @byte
        rts

; ---------------------------------------------------------------------------
; The display buffer, filled by the frame tasks

; Starts an entry of A bytes at PPU address ppu_hi/ppu_lo. Returns X at the
; entry's first data byte; the caller stores the bytes and calls vram_close.
vram_open:
        ldx vram_len
        sta vram_buf+2,x
        lda ppu_hi
        sta vram_buf,x
        lda ppu_lo
        sta vram_buf+1,x
        inx
        inx
        inx
        rts

; X = just past the entry's last byte. Keeps the list terminated.
vram_close:
        stx vram_len
        lda #0
        sta vram_buf,x
        rts

; ---------------------------------------------------------------------------
; The high score in battery RAM

save_magic_rom:
        .byte $51, $44, $53, $56        ; "QDSV" in ASCII

; hiscore = the kept score when the signature and the check byte agree;
; otherwise a fresh battery RAM: write a zero record over it.
load_hiscore:
        ldx #3
@magic:
        lda save_magic_rom,x
        cmp save_magic,x
        bne @fresh
        dex
        bpl @magic
        jsr save_check_value
        cmp save_check
        bne @fresh
        ldx #2
@copy:
        lda save_score,x
        sta hiscore,x
        dex
        bpl @copy
        rts
@fresh:                                 ; hiscore is still 0 from the RAM clear
        ; fall through

; Writes hiscore to battery RAM. The check byte follows the score, so a
; record cut short by a power loss fails the check instead of loading half
; written.
save_hiscore:
        ldx #2
@copy:
        lda hiscore,x
        sta save_score,x
        dex
        bpl @copy
        jsr save_check_value
        sta save_check
        ldx #3
@magic:
        lda save_magic_rom,x
        sta save_magic,x
        dex
        bpl @magic
        rts

; A = the check byte of the score now in battery RAM.
save_check_value:
        lda #SAVE_CHECK_SEED
        eor save_score
        eor save_score+1
        eor save_score+2
        rts

.segment "VECTORS"
        .word nmi, reset, irq
