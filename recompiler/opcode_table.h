// The 6502 opcode map as the translator sees it: for each opcode its
// addressing mode, the shape of its bus cycles and the C that performs its
// effect on the register record.
#pragma once

#include <stdint.h>

enum OpMode : uint8_t {
    MODE_IMPLIED, // implied, accumulator and the stack instructions
    MODE_IMM,
    MODE_ZP,
    MODE_ZPX,
    MODE_ZPY,
    MODE_ABS,
    MODE_ABSX,
    MODE_ABSY,
    MODE_INDX,
    MODE_INDY,
    MODE_REL,
    MODE_IND, // JMP ($nnnn)
};

// The cycle shape. `action` below is read according to it.
enum OpKind : uint8_t {
    KIND_READ,    // action: the operation taking the value read ("cpu_op_lda")
    KIND_WRITE,   // action: the value stored ("cpu.a")
    KIND_RMW,     // action: the operation returning the new value ("cpu_op_asl")
    KIND_ACC,     // action: the operation applied to A ("cpu_op_asl")
    KIND_IMPLIED, // action: a statement run after the dummy read ("cpu.c = 0;")
    KIND_PUSH,    // action: the value pushed
    KIND_PULL,    // action: a statement using the pulled value `v`
    KIND_BRANCH,  // action: the condition for taking it
    KIND_JSR,
    KIND_RTS,
    KIND_RTI,
    KIND_JMP,
    KIND_JMP_IND,
    KIND_BRK,
    KIND_JAM,
    KIND_HIGH_STORE, // SHA, SHX, SHY, TAS: action is the value, see index/address_register
};

struct OpInfo {
    const char *mnemonic;
    OpMode mode;
    OpKind kind;
    const char *action;
    // KIND_HIGH_STORE: the index register of the mode and the register that
    // masks the address's high byte on a page cross; TAS also sets S.
    const char *address_register;
    bool sets_stack; // TAS
    bool documented; // one of the 151 published opcodes
    uint8_t length;  // bytes of the instruction
};

const OpInfo &op_info(uint8_t opcode);

// True for instructions after which execution does not fall through to the
// next byte (jumps, returns, BRK, JAM).
bool op_ends_flow(uint8_t opcode);
