#include "recompiler/c_emitter.h"

#include <stdarg.h>
#include <stdio.h>

#include "console/cpu_cycle.h"
#include "recompiler/opcode_table.h"

namespace {

constexpr uint32_t PAGE_SIZE = 0x1000;
// A page's code is split into functions of this many bytes of addresses: one
// function for a whole page of code compiles far too slowly, as every
// instruction is a place to enter it (an interrupt may return anywhere).
constexpr uint32_t CHUNK_SIZE = 0x100;

// printf into a string of whatever length the text needs.
[[gnu::format(printf, 1, 2)]] std::string fmt(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? (size_t)length : 0, '\0');
    if (length > 0) vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// The cycle modes as the generated C names them: the CPU's own.
const char *mode_name(uint8_t mode) {
    switch (mode) {
    case CPU_PLAIN: return "CPU_PLAIN";
    case CPU_POLL: return "CPU_POLL";
    case CPU_POLL_KEEP: return "CPU_POLL_KEEP";
    case CPU_LAST: return "CPU_LAST";
    case CPU_POLL_LAST: return "CPU_POLL_LAST";
    case CPU_POLL_KEEP_LAST: return "CPU_POLL_KEEP_LAST";
    }
    return "CPU_PLAIN";
}

std::string function_name(const CodePage &page) {
    return fmt("cyc_b%04X_p%d", page.bank, page.page);
}

// Writes the C of one instruction of a page.
class InstructionEmitter {
  public:
    InstructionEmitter(const PrgImage &prg, const CodePage &page, uint16_t offset)
        : prg_(prg), page_(page), offset_(offset) {
        base_ = (uint16_t)(0x8000 + page.page * PAGE_SIZE);
        pc_ = (uint16_t)(base_ + offset);
        code_page_byte(prg, page, offset, &bytes_[0]);
        const OpInfo &op = op_info(bytes_[0]);
        length_ = op.length;
        crosses_ = offset + length_ > PAGE_SIZE;
        for (int i = 1; i < length_ && i < 3; i++) code_page_byte(prg, page, offset + i, &bytes_[i]);
        next_ = (uint16_t)(pc_ + length_);
    }

    std::string emit() {
        const OpInfo &op = op_info(bytes_[0]);
        line(fmt("L_%04X: /* %s */", pc_, listing().c_str()));
        if (crosses_) {
            // The last bytes come from the next page: only with the bank
            // they were compiled from.
            const uint16_t next_page = (uint16_t)(base_ + PAGE_SIZE);
            body(fmt("if (!cyc_bank_is(0x%04X, %d)) CYC_STOP_AT(0x%04X);", next_page,
                     page_.next_bank, pc_));
        }
        body(fmt("CYC_FETCH(0x%04X, 0x%02X);", pc_, bytes_[0]));
        switch (op.kind) {
        case KIND_READ: emit_read(op); break;
        case KIND_WRITE: emit_write(op); break;
        case KIND_RMW: emit_rmw(op); break;
        case KIND_ACC:
            body(read(next1(), CPU_POLL_LAST) + ";");
            body(fmt("cpu.a = %s(cpu.a);", op.action));
            go_to(next_);
            break;
        case KIND_IMPLIED:
            body(read(next1(), CPU_POLL_LAST) + ";");
            if (*op.action) body(op.action);
            go_to(next_);
            break;
        case KIND_PUSH:
            body(read(next1(), CPU_PLAIN) + ";");
            body(fmt("cyc_push(%s, CPU_POLL_LAST);", op.action));
            go_to(next_);
            break;
        case KIND_PULL:
            body(read(next1(), CPU_PLAIN) + ";");
            body("cyc_read(cpu_stack_address(cpu.s), CPU_PLAIN);");
            body("cpu.s++;");
            body(fmt("{ const uint8_t v = cyc_read(cpu_stack_address(cpu.s), CPU_POLL_LAST); "
                     "%s }",
                     op.action));
            go_to(next_);
            break;
        case KIND_BRANCH: emit_branch(op); break;
        case KIND_JSR:
            body(read(next1(), CPU_PLAIN) + ";");
            body(fmt("cpu_jsr_stack(0x%04X);", (uint16_t)(pc_ + 2)));
            body(read((uint16_t)(pc_ + 2), CPU_POLL_LAST) + ";");
            go_to(operand16());
            break;
        case KIND_RTS:
            body(read(next1(), CPU_PLAIN) + ";");
            body("cpu_rts_return();");
            body("return CYC_CONTINUE;");
            break;
        case KIND_RTI:
            body(read(next1(), CPU_PLAIN) + ";");
            body("cpu_rti_return();");
            body("return CYC_CONTINUE;");
            break;
        case KIND_JMP:
            body(read(next1(), CPU_PLAIN) + ";");
            body(read((uint16_t)(pc_ + 2), CPU_POLL_LAST) + ";");
            go_to(operand16());
            break;
        case KIND_JMP_IND: emit_jmp_indirect(); break;
        case KIND_BRK:
            body("cpu_interrupt(1);");
            body("return CYC_CONTINUE;");
            break;
        case KIND_JAM:
            body("cpu_jam();");
            body("return CYC_STOP;");
            break;
        case KIND_HIGH_STORE: emit_high_store(op); break;
        }
        return out_;
    }

  private:
    const PrgImage &prg_;
    const CodePage &page_;
    uint16_t offset_;
    uint16_t base_, pc_, next_;
    uint8_t bytes_[3] = {0, 0, 0};
    uint8_t length_;
    bool crosses_;
    std::string out_;

    void line(const std::string &text) { out_ += text + "\n"; }
    void body(const std::string &text) { out_ += "    " + text + "\n"; }

    uint16_t next1() const { return (uint16_t)(pc_ + 1); }
    uint16_t operand16() const { return (uint16_t)(bytes_[1] | bytes_[2] << 8); }

    std::string listing() const {
        std::string text = fmt("%04X ", pc_);
        for (int i = 0; i < 3; i++) text += i < length_ ? fmt(" %02X", bytes_[i]) : "   ";
        const OpInfo &op = op_info(bytes_[0]);
        text += fmt("  %s", op.mnemonic);
        const uint16_t w = operand16();
        switch (op.mode) {
        case MODE_IMPLIED: break;
        case MODE_IMM: text += op.kind == KIND_BRK ? "" : fmt(" #$%02X", bytes_[1]); break;
        case MODE_ZP: text += fmt(" $%02X", bytes_[1]); break;
        case MODE_ZPX: text += fmt(" $%02X,X", bytes_[1]); break;
        case MODE_ZPY: text += fmt(" $%02X,Y", bytes_[1]); break;
        case MODE_ABS: text += fmt(" $%04X", w); break;
        case MODE_ABSX: text += fmt(" $%04X,X", w); break;
        case MODE_ABSY: text += fmt(" $%04X,Y", w); break;
        case MODE_INDX: text += fmt(" ($%02X,X)", bytes_[1]); break;
        case MODE_INDY: text += fmt(" ($%02X),Y", bytes_[1]); break;
        case MODE_REL: text += fmt(" $%04X", (uint16_t)(next_ + (int8_t)bytes_[1])); break;
        case MODE_IND: text += fmt(" ($%04X)", w); break;
        }
        return text;
    }

    // The byte the module holds for an address: those of this page, and
    // those of the next page while this instruction's guard holds.
    bool known_byte(uint16_t address, uint8_t *out) const {
        const uint32_t relative = (uint16_t)(address - base_);
        if (address < base_ || relative >= (crosses_ ? 2 * PAGE_SIZE : PAGE_SIZE)) return false;
        return code_page_byte(prg_, page_, relative, out);
    }

    // A read cycle at a fixed address: of the module's own bytes when it
    // holds them, else through the bus.
    std::string read(uint16_t address, uint8_t mode) const {
        uint8_t byte;
        if (known_byte(address, &byte))
            return fmt("cyc_rom(0x%04X, 0x%02X, %s)", address, byte, mode_name(mode));
        return fmt("cyc_read(0x%04X, %s)", address, mode_name(mode));
    }

    // Ends the instruction with control at a fixed address: on in this
    // chunk, in another chunk of the page, or through the dispatcher.
    void go_to(uint16_t target) {
        const uint32_t relative = (uint16_t)(target - base_);
        if (target < base_ || relative >= PAGE_SIZE || !page_.starts[relative])
            body(fmt("CYC_LEAVE(0x%04X);", target));
        else if (relative / CHUNK_SIZE == offset_ / CHUNK_SIZE)
            body(fmt("CYC_GOTO(0x%04X, L_%04X);", target, target));
        else
            body(fmt("CYC_CHUNK(0x%04X);", target));
    }

    // After a store at `address` (C text) the board may have switched PRG:
    // back to the dispatcher. `low` and `high` bound the address.
    void stop_after_store(const char *address, uint32_t low, uint32_t high) {
        if (low >= 0x4020) body(fmt("CYC_STOP_AT(0x%04X);", next_));
        else if (high >= 0x4020) body(fmt("if (%s >= 0x4020) CYC_STOP_AT(0x%04X);", address, next_));
    }

    // Every cycle of a memory mode before its data cycle. Leaves the address
    // as a constant (`fixed` true, in *value) or in the C variable `ea`, with
    // its bounds.
    struct Address {
        bool fixed;
        uint16_t value;
        uint32_t low, high;
    };

    Address address_cycles(OpMode mode, bool always) {
        const uint8_t zp = bytes_[1];
        const uint16_t w = operand16();
        body(read(next1(), CPU_PLAIN) + ";");
        switch (mode) {
        case MODE_ZP: return {true, zp, zp, zp};
        case MODE_ZPX:
        case MODE_ZPY:
            body(read(zp, CPU_PLAIN) + ";");
            body(fmt("const uint16_t ea = (uint8_t)(0x%02X + %s);", zp, mode == MODE_ZPX ? "cpu.x" : "cpu.y"));
            return {false, 0, 0, 0xFF};
        case MODE_ABS:
            body(read((uint16_t)(pc_ + 2), CPU_PLAIN) + ";");
            return {true, w, w, w};
        case MODE_ABSX:
        case MODE_ABSY: {
            body(read((uint16_t)(pc_ + 2), CPU_PLAIN) + ";");
            body(fmt("const uint16_t ea = cyc_indexed(0x%04X, %s, %d);", w,
                     mode == MODE_ABSX ? "cpu.x" : "cpu.y", always ? 1 : 0));
            const bool wraps = w + 0xFF > 0xFFFF;
            return {false, 0, wraps ? 0u : w, wraps ? 0xFFFFu : w + 0xFFu};
        }
        case MODE_INDX:
            body(read(zp, CPU_PLAIN) + ";");
            body(fmt("const uint8_t pointer = (uint8_t)(0x%02X + cpu.x);", zp));
            body("const uint8_t lo = cyc_read(pointer, CPU_PLAIN);");
            body("const uint8_t hi = cyc_read((uint8_t)(pointer + 1), CPU_PLAIN);");
            body("const uint16_t ea = (uint16_t)(hi << 8 | lo);");
            return {false, 0, 0, 0xFFFF};
        case MODE_INDY:
            body(fmt("const uint8_t lo = %s;", read(zp, CPU_PLAIN).c_str()));
            body(fmt("const uint8_t hi = %s;", read((uint8_t)(zp + 1), CPU_PLAIN).c_str()));
            body(fmt("const uint16_t ea = cyc_indexed((uint16_t)(hi << 8 | lo), cpu.y, %d);",
                     always ? 1 : 0));
            return {false, 0, 0, 0xFFFF};
        default: return {true, 0, 0, 0};
        }
    }

    std::string address_text(const Address &a) const {
        return a.fixed ? fmt("0x%04X", a.value) : std::string("ea");
    }

    void emit_read(const OpInfo &op) {
        if (op.mode == MODE_IMM) {
            body(read(next1(), CPU_POLL_LAST) + ";");
            body(fmt("%s(0x%02X);", op.action, bytes_[1]));
            go_to(next_);
            return;
        }
        body("{");
        const Address a = address_cycles(op.mode, false);
        if (a.fixed) body(fmt("uint8_t v = %s;", read(a.value, CPU_POLL_LAST).c_str()));
        else body("uint8_t v = cyc_read(ea, CPU_POLL_LAST);");
        // The module's RAM read policy sees the data reads from RAM.
        if (a.fixed && a.value < 0x2000)
            body(fmt("v = cyc_ram_policy(0x%04X, 0x%04X, v);", pc_, a.value));
        else if (!a.fixed && a.low < 0x2000)
            body(fmt("if (ea < 0x2000) v = cyc_ram_policy(0x%04X, ea, v);", pc_));
        body(fmt("%s(v);", op.action));
        body("}");
        go_to(next_);
    }

    void emit_write(const OpInfo &op) {
        body("{");
        const Address a = address_cycles(op.mode, true);
        const std::string at = address_text(a);
        body(fmt("cyc_write(%s, %s, CPU_POLL_LAST);", at.c_str(), op.action));
        stop_after_store(at.c_str(), a.low, a.high);
        body("}");
        go_to(next_);
    }

    void emit_rmw(const OpInfo &op) {
        body("{");
        const Address a = address_cycles(op.mode, true);
        const std::string at = address_text(a);
        if (a.fixed) body(fmt("const uint8_t old = %s;", read(a.value, CPU_PLAIN).c_str()));
        else body("const uint8_t old = cyc_read(ea, CPU_PLAIN);");
        body(fmt("cyc_write(%s, old, CPU_PLAIN);", at.c_str()));
        body(fmt("const uint8_t result = %s(old);", op.action));
        body(fmt("cyc_write(%s, result, CPU_POLL_LAST);", at.c_str()));
        stop_after_store(at.c_str(), a.low, a.high);
        body("}");
        go_to(next_);
    }

    void emit_branch(const OpInfo &op) {
        const uint16_t target = (uint16_t)(next_ + (int8_t)bytes_[1]);
        body(fmt("if (%s) {", op.action));
        body("    " + read(next1(), CPU_POLL) + ";");
        // Without a page change the last cycle does not poll; with one, the
        // final cycle polls but cannot drop an IRQ already seen.
        if ((target & 0xFF00) == (next_ & 0xFF00)) {
            body("    " + read(next_, CPU_LAST) + ";");
        } else {
            body("    " + read(next_, CPU_PLAIN) + ";");
            body("    " + read((uint16_t)((next_ & 0xFF00) | (target & 0xFF)), CPU_POLL_KEEP_LAST) + ";");
        }
        out_ += "    ";
        go_to(target);
        body("}");
        body(read(next1(), CPU_POLL_LAST) + ";");
        go_to(next_);
    }

    void emit_jmp_indirect() {
        const uint16_t pointer = operand16();
        // The pointer's low byte wraps without carrying into its high byte.
        const uint16_t second = (uint16_t)((pointer & 0xFF00) | ((pointer + 1) & 0xFF));
        body(read(next1(), CPU_PLAIN) + ";");
        body(read((uint16_t)(pc_ + 2), CPU_PLAIN) + ";");
        uint8_t lo, hi;
        if (known_byte(pointer, &lo) && known_byte(second, &hi)) {
            body(read(pointer, CPU_PLAIN) + ";");
            body(read(second, CPU_POLL_LAST) + ";");
            go_to((uint16_t)(lo | hi << 8));
            return;
        }
        body(fmt("{ const uint8_t lo = cyc_read(0x%04X, CPU_PLAIN);", pointer));
        body(fmt("  const uint8_t hi = cyc_read(0x%04X, CPU_POLL_LAST);", second));
        body("  cpu.pc = (uint16_t)(hi << 8 | lo); }");
        body("return CYC_CONTINUE;");
    }

    void emit_high_store(const OpInfo &op) {
        body("{");
        body(fmt("const uint8_t value = %s;", op.action));
        body(read(next1(), CPU_PLAIN) + ";");
        const char *index = op.mode == MODE_ABSX ? "cpu.x" : "cpu.y";
        if (op.mode == MODE_INDY) {
            body(fmt("const uint8_t lo = %s;", read(bytes_[1], CPU_PLAIN).c_str()));
            body(fmt("const uint8_t hi = %s;", read((uint8_t)(bytes_[1] + 1), CPU_PLAIN).c_str()));
            body(fmt("const uint16_t ea = cyc_high_store((uint16_t)(hi << 8 | lo), %s, value, %s);",
                     index, op.address_register));
        } else {
            body(read((uint16_t)(pc_ + 2), CPU_PLAIN) + ";");
            body(fmt("const uint16_t ea = cyc_high_store(0x%04X, %s, value, %s);", operand16(), index,
                     op.address_register));
        }
        if (op.sets_stack) body("cpu.s = cpu.a & cpu.x;");
        stop_after_store("ea", 0, 0xFFFF);
        body("}");
        go_to(next_);
    }
};

bool chunk_has_code(const CodePage &page, uint32_t chunk) {
    for (uint32_t offset = chunk * CHUNK_SIZE; offset < (chunk + 1) * CHUNK_SIZE; offset++)
        if (page.starts[offset]) return true;
    return false;
}

// The page's function runs its chunk functions, for as long as control goes
// from one chunk of the page to another.
void emit_page_function(const PrgImage &prg, const CodePage &page, std::string *out) {
    const std::string name = function_name(page);
    const uint16_t base = (uint16_t)(0x8000 + page.page * PAGE_SIZE);
    *out += fmt("\n/* 4 KB bank %u at $%04X */\n", page.bank, base);
    for (uint32_t chunk = 0; chunk < PAGE_SIZE / CHUNK_SIZE; chunk++) {
        if (!chunk_has_code(page, chunk)) continue;
        *out += fmt("\nstatic CYC_CHUNK_FUNCTION int %s_c%X(void) {\n", name.c_str(), chunk);
        *out += "    switch (cpu.pc) {\n";
        for (uint32_t offset = chunk * CHUNK_SIZE; offset < (chunk + 1) * CHUNK_SIZE; offset++)
            if (page.starts[offset])
                *out += fmt("    case 0x%04X: goto L_%04X;\n", base + offset, base + offset);
        *out += "    default: return CYC_STOP;\n    }\n";
        for (uint32_t offset = chunk * CHUNK_SIZE; offset < (chunk + 1) * CHUNK_SIZE; offset++)
            if (page.starts[offset]) *out += InstructionEmitter(prg, page, (uint16_t)offset).emit();
        *out += "}\n";
    }
    *out += "\nint " + name + "(void) {\n    for (;;) {\n        int next;\n";
    *out += fmt("        switch ((cpu.pc >> %d) & 0x%X) {\n", __builtin_ctz(CHUNK_SIZE), PAGE_SIZE / CHUNK_SIZE - 1);
    for (uint32_t chunk = 0; chunk < PAGE_SIZE / CHUNK_SIZE; chunk++)
        if (chunk_has_code(page, chunk))
            *out += fmt("        case 0x%X: next = %s_c%X(); break;\n", chunk, name.c_str(), chunk);
    *out += "        default: return CYC_STOP;\n        }\n";
    *out += "        if (next != CYC_IN_PAGE) return next;\n    }\n}\n";
}

std::string file_header(const std::string &title, const char *what) {
    return "/* Generated by Velmorant from " + title + ": " + what +
           ".\n * Do not edit: regenerate from the ROM. */\n#include \"cyc_nubrix.h\"\n";
}

std::string emit_module(const PrgImage &prg, const CodeMap &code, const ModuleIdentity &id,
                        const std::string &title) {
    std::string out = file_header(title, "the module's tables and entries");
    out += "#include \"cyc_runner_defs.h\"\n";
    out += fmt("\nconst uint32_t cyc_nubrix_cartridge_id = 0x%08Xu;\n", id.cartridge_id);
    out += fmt("const uint32_t cyc_nubrix_host_id = 0x%08Xu;\n\n", id.host_id);
    for (const auto &[key, page] : code.pages) out += "int " + function_name(page) + "(void);\n";
    for (const auto &[key, page] : code.pages) {
        out += fmt("\nstatic const uint8_t starts_%04X_%d[512] = {", page.bank, page.page);
        for (uint32_t i = 0; i < 512; i++) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; b++) bits |= (uint8_t)(page.starts[i * 8 + b] << b);
            out += fmt("%s0x%02X,", i % 16 ? " " : "\n    ", bits);
        }
        uint8_t cross = 0;
        for (uint32_t offset = PAGE_SIZE - 2; offset < PAGE_SIZE; offset++) {
            const uint8_t length = op_info(prg.bytes[page.bank * PAGE_SIZE + offset]).length;
            if (page.starts[offset] && offset + length > PAGE_SIZE)
                cross |= (uint8_t)(1 << (offset - (PAGE_SIZE - 2)));
        }
        out += fmt("\n};\nstatic const CycPage page_%04X_%d = {%s, starts_%04X_%d, %d, 0x%02X};\n",
                   page.bank, page.page, function_name(page).c_str(), page.bank, page.page,
                   page.next_bank, cross);
    }
    out += fmt("\n#define CYC_BANKS %uu\n", prg.bank_count);
    out += "static const CycPage *const cyc_pages[CYC_BANKS][8] = {\n";
    for (auto it = code.pages.begin(); it != code.pages.end();) {
        const uint32_t bank = it->second.bank;
        out += fmt("    [%u] = {", bank);
        for (; it != code.pages.end() && it->second.bank == bank; ++it)
            out += fmt(" [%d] = &page_%04X_%d,", it->second.page, bank, it->second.page);
        out += " },\n";
    }
    out += "};\n\n";
    out += "bool cyc_nubrix_has_native(uint16_t pc) { return cyc_page_at(cyc_pages, CYC_BANKS, pc) != 0; }\n\n";
    out += "void cyc_nubrix_run_native(void) { cyc_run_pages(cyc_pages, CYC_BANKS); }\n";
    return out;
}

} // namespace

std::string emit_instruction(const PrgImage &prg, const CodePage &page, uint16_t offset) {
    return InstructionEmitter(prg, page, offset).emit();
}

GeneratedSources emit_sources(const PrgImage &prg, const CodeMap &code, const ModuleIdentity &id,
                              const std::string &title) {
    GeneratedSources sources;
    sources.module = emit_module(prg, code, id, title);
    for (int i = 0; i < 4; i++)
        sources.banks[i] = file_header(title, fmt("the code of the 4 KB banks %d mod 4", i).c_str());
    for (const auto &[key, page] : code.pages) emit_page_function(prg, page, &sources.banks[page.bank % 4]);
    return sources;
}

std::string bank_file_name(const std::string &prefix, int index) {
    return prefix + fmt("_cyc_b%02d.c", index);
}

std::string module_file_name(const std::string &prefix) { return prefix + "_cyc.c"; }
