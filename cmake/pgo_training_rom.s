; The profile training's own cartridge: the CPU kept busy with a mix of
; instructions while the picture is off for most frames (as test programs
; and loading screens run) and on, with the background scrolling and 64
; sprites, for one frame in four; a tone and noise play throughout. An
; MMC1 board with 8 KB of CHR RAM, filled and drawn at power-on through
; $2006/$2007.

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
OAMADDR   = $2003
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
OAMDMA    = $4014
SNDCHN    = $4015

frame   = $00       ; NMI count
sum     = $01       ; two bytes of running sums
ptr     = $03       ; a pointer the work loop reads through
m1      = $05       ; multiplier operands and product (m1, m2 -> prod)
m2      = $06
prod    = $07       ; two bytes
shown   = $09       ; 1 while the picture is on
oam     = $0200
buffer  = $0300
counts  = $0400

.segment "HEADER"
        .byte "NES", $1A
        .byte 2                 ; PRG ROM: two 16 KB banks
        .byte 0                 ; CHR ROM: none, 8 KB of CHR RAM
        .byte $10               ; mapper 1, horizontal mirroring
        .byte $00
        .byte 0, 0, 0, 0, 0, 0, 0, 0

.segment "BANK0"
        .byte 0

.segment "CODE"
reset:
        sei
        cld
        ldx #$FF
        txs
        inx
        stx PPUCTRL
        stx PPUMASK
        stx $4010
        bit PPUSTATUS
@vbl1:  bit PPUSTATUS
        bpl @vbl1
        txa
@clear: sta $00,x
        sta oam,x
        sta buffer,x
        sta counts,x
        inx
        bne @clear
@vbl2:  bit PPUSTATUS
        bpl @vbl2

        ; The pattern tables: each byte from its offset, so every tile differs.
        lda #$00
        sta PPUADDR
        sta PPUADDR
        ldy #32
@chr:   txa
        eor sum
        asl a
        adc sum
        sta PPUDATA
        inx
        bne @chr
        inc sum
        dey
        bne @chr

        ; The first nametable: tile n at cell n, then its attributes.
        lda #$20
        sta PPUADDR
        lda #$00
        sta PPUADDR
        ldy #4
@nt:    stx PPUDATA
        inx
        bne @nt
        dey
        bne @nt

        ; The palette: 32 colours.
        lda #$3F
        sta PPUADDR
        lda #$00
        sta PPUADDR
@pal:   txa
        clc
        adc #$11
        and #$3F
        sta PPUDATA
        inx
        cpx #32
        bne @pal

        ; 64 sprites over the screen.
        ldx #0
@spr:   txa
        sta oam,x               ; Y
        sta oam+1,x             ; tile
        and #$03
        sta oam+2,x             ; attributes
        txa
        asl a
        sta oam+3,x             ; X
        inx
        inx
        inx
        inx
        bne @spr

        ; A square tone, the triangle and noise.
        lda #$0D
        sta SNDCHN
        lda #$BF
        sta $4000
        lda #$80
        sta $4002
        lda #$02
        sta $4003
        lda #$FF
        sta $4008
        lda #$60
        sta $400A
        lda #$01
        sta $400B
        lda #$3C
        sta $400C
        lda #$04
        sta $400E
        lda #$08
        sta $400F

        lda #<buffer
        sta ptr
        lda #>buffer
        sta ptr+1
        lda #$80
        sta PPUCTRL             ; NMI on

main:   jsr work
        jmp main

; A round of table work: sums through three addressing modes, a read-modify-
; write count per value, and a multiply.
work:   ldy #0
@loop:  lda table,y
        clc
        adc sum
        sta sum
        eor (ptr),y
        sta buffer,y
        lda sum+1
        rol a
        sta sum+1
        ldx sum
        inc counts,x
        lda counts,x
        cmp #$80
        bcc @next
        lsr counts,x
@next:  dey
        bne @loop
        lda sum
        sta m1
        lda sum+1
        ora #1
        sta m2
        jsr multiply
        lda prod
        pha
        lda prod+1
        sta sum+1
        pla
        eor sum
        sta sum
        bit PPUSTATUS
        rts

; prod = m1 * m2, by shifts and adds.
multiply:
        lda #0
        sta prod+1
        ldx #8
@bit:   lsr m2
        bcc @skip
        clc
        adc m1
@skip:  ror a
        ror prod+1
        dex
        bne @bit
        sta prod
        rts

; Every frame: the picture on for one frame in four (sprites by DMA, the
; background scrolled), off otherwise with a nametable cell rewritten; the
; tone's pitch moves every eighth frame.
nmi:    pha
        txa
        pha
        tya
        pha
        inc frame
        lda frame
        and #$03
        bne @off
        lda #0
        sta OAMADDR
        lda #>oam
        sta OAMDMA
        bit PPUSTATUS
        lda frame
        sta PPUSCROLL
        lsr a
        sta PPUSCROLL
        lda #$1E
        sta PPUMASK
        lda #1
        sta shown
        jmp @sound
@off:   lda #0
        sta PPUMASK
        sta shown
        lda #$21
        sta PPUADDR
        lda frame
        sta PPUADDR
        sta PPUDATA
        lda #0
        sta PPUSCROLL
        sta PPUSCROLL
@sound: lda frame
        and #$07
        bne @done
        lda frame
        sta $4002
@done:  pla
        tay
        pla
        tax
        pla
        rti

irq:    rti

table:
        .repeat 256, i
        .byte (i * 37 + 11) & $FF
        .endrepeat

.segment "VECTORS"
        .word nmi, reset, irq
