#include "recompiler/code_discovery.h"

#include <deque>
#include <set>

#include "recompiler/opcode_table.h"

namespace {

constexpr uint32_t PAGE_SIZE = 0x1000;

// An instruction address in one bank context.
struct Loc {
    uint32_t bank;
    int page;
    uint16_t offset;

    uint16_t address() const { return (uint16_t)(0x8000 + page * PAGE_SIZE + offset); }
    uint64_t key() const { return ((uint64_t)bank * 8 + (uint64_t)page) << 12 | offset; }
};

// The index register and base of an indexed absolute load, for the table search.
struct IndexedLoad {
    uint16_t base;
    char index; // 'x' or 'y'
};

class Discovery {
  public:
    Discovery(const PrgImage &prg, const DiscoveryLimits &limits) : prg_(prg), limits_(limits) {}

    CodeMap run(const std::vector<CodeSeed> &seeds) {
        add_vectors();
        for (const CodeSeed &seed : seeds) add_seed(seed);
        drain();
        scan_references();
        drain();
        // Tables found in the code may lead to more code, whose own tables
        // may lead further; a few rounds reach everything they will.
        for (int round = 0; round < 8; round++) {
            const size_t before = speculative_tried_.size();
            scan_tables();
            drain();
            if (speculative_tried_.size() == before) break;
        }
        return std::move(map_);
    }

  private:
    const PrgImage &prg_;
    DiscoveryLimits limits_;
    CodeMap map_;
    std::deque<Loc> trusted_;
    std::deque<Loc> speculative_;
    std::set<uint64_t> speculative_tried_;

    CodePage &page_of(uint32_t bank, int page) {
        const uint32_t key = bank * 8 + (uint32_t)page;
        auto found = map_.pages.find(key);
        if (found != map_.pages.end()) return found->second;
        CodePage fresh;
        fresh.bank = bank;
        fresh.page = page;
        fresh.starts.assign(PAGE_SIZE, 0);
        fresh.next_bank = page < 7 ? prg_layout_neighbour(prg_.layout, bank, page, page + 1) : -1;
        return map_.pages.emplace(key, std::move(fresh)).first->second;
    }

    bool is_start(const Loc &loc) const {
        auto found = map_.pages.find(loc.bank * 8 + (uint32_t)loc.page);
        return found != map_.pages.end() && found->second.starts[loc.offset];
    }

    // The byte at a CPU address as seen from code in (bank, page).
    bool context_byte(uint32_t bank, int page, uint16_t address, uint8_t *out) const {
        if (address < 0x8000) return false;
        const int to = (address >> 12) & 7;
        int32_t there = (int32_t)bank;
        if (to != page) there = prg_layout_neighbour(prg_.layout, bank, page, to);
        if (there < 0) return false;
        *out = prg_.bytes[(uint32_t)there * PAGE_SIZE + (address & 0xFFF)];
        return true;
    }

    bool decode(const Loc &loc, uint8_t bytes[3]) const {
        const uint8_t length = op_info(prg_.bytes[loc.bank * PAGE_SIZE + loc.offset]).length;
        for (uint8_t i = 0; i < length; i++) {
            const uint32_t offset = loc.offset + i;
            if (offset >= PAGE_SIZE && loc.page == 7) return false; // runs past $FFFF
            if (!context_byte(loc.bank, loc.page, (uint16_t)(loc.address() + i), &bytes[i]))
                return false;
        }
        return true;
    }

    // Where an address leads from code in `from`: one location when the bank
    // there is known, else one per bank that may be mapped (open).
    void locations(const Loc &from, uint16_t address, std::vector<Loc> *known,
                   std::vector<Loc> *open) const {
        if (address < 0x8000) return; // RAM and cartridge space are not compiled
        const int to = (address >> 12) & 7;
        const uint16_t offset = address & 0xFFF;
        if (to == from.page) {
            known->push_back({from.bank, to, offset});
            return;
        }
        const int32_t there = prg_layout_neighbour(prg_.layout, from.bank, from.page, to);
        if (there >= 0) {
            known->push_back({(uint32_t)there, to, offset});
            return;
        }
        for (uint32_t bank : prg_layout_banks_at(prg_.layout, to)) open->push_back({bank, to, offset});
    }

    // The control-flow successors of the decoded instruction at loc. False
    // when its fall-through runs past $FFFF.
    bool successors(const Loc &loc, const uint8_t bytes[3], std::vector<Loc> *known,
                    std::vector<Loc> *open) const {
        const OpInfo &op = op_info(bytes[0]);
        const uint16_t pc = loc.address();
        const uint16_t next = (uint16_t)(pc + op.length);
        const uint16_t operand = (uint16_t)(bytes[1] | bytes[2] << 8);
        switch (op.kind) {
        case KIND_BRANCH: locations(loc, (uint16_t)(next + (int8_t)bytes[1]), known, open); break;
        case KIND_JMP: locations(loc, operand, known, open); return true;
        case KIND_JSR: locations(loc, operand, known, open); break;
        case KIND_JMP_IND: {
            // A pointer held in ROM is a fixed target.
            uint8_t lo, hi;
            const uint16_t second = (uint16_t)((operand & 0xFF00) | ((operand + 1) & 0xFF));
            if (context_byte(loc.bank, loc.page, operand, &lo) &&
                context_byte(loc.bank, loc.page, second, &hi))
                locations(loc, (uint16_t)(lo | hi << 8), open, open);
            return true;
        }
        default: break;
        }
        if (op_ends_flow(bytes[0])) return true;
        if (next < pc) return false;
        locations(loc, next, known, open);
        return true;
    }

    bool budget_left() const { return map_.stats.instructions < limits_.total_budget; }

    void mark(const Loc &loc) {
        CodePage &page = page_of(loc.bank, loc.page);
        if (page.starts[loc.offset]) return;
        // Over the page's end only when the bank beyond is fixed.
        if (loc.offset + op_info(prg_.bytes[loc.bank * PAGE_SIZE + loc.offset]).length > PAGE_SIZE &&
            page.next_bank < 0)
            return;
        page.starts[loc.offset] = 1;
        map_.stats.instructions++;
    }

    void queue_speculative(const Loc &loc) {
        if (is_start(loc) || speculative_tried_.count(loc.key())) return;
        speculative_tried_.insert(loc.key());
        speculative_.push_back(loc);
    }

    // Everything reachable from the trusted queue, kept whatever it holds.
    void explore_trusted() {
        std::vector<Loc> known, open;
        while (!trusted_.empty() && budget_left()) {
            const Loc loc = trusted_.back();
            trusted_.pop_back();
            if (is_start(loc)) continue;
            uint8_t bytes[3];
            if (!decode(loc, bytes)) continue;
            mark(loc);
            known.clear();
            open.clear();
            successors(loc, bytes, &known, &open);
            for (const Loc &next : known) trusted_.push_back(next);
            for (const Loc &next : open) queue_speculative(next);
        }
    }

    // Everything reachable from one guessed entry, kept only when all of it
    // reads as code.
    bool explore_speculative(const Loc &entry) {
        std::set<uint64_t> seen;
        std::vector<Loc> found, deferred, stack{entry}, known, open;
        while (!stack.empty()) {
            const Loc loc = stack.back();
            stack.pop_back();
            if (is_start(loc) || !seen.insert(loc.key()).second) continue;
            uint8_t bytes[3];
            if (!decode(loc, bytes)) return false;
            const OpInfo &op = op_info(bytes[0]);
            if (!op.documented || op.kind == KIND_BRK) return false;
            if (found.size() >= limits_.speculative_budget) return false;
            found.push_back(loc);
            known.clear();
            open.clear();
            if (!successors(loc, bytes, &known, &open)) return false;
            for (const Loc &next : known) stack.push_back(next);
            deferred.insert(deferred.end(), open.begin(), open.end());
        }
        for (const Loc &loc : found) mark(loc);
        for (const Loc &loc : deferred) queue_speculative(loc);
        return true;
    }

    void drain() {
        explore_trusted();
        while (!speculative_.empty() && budget_left()) {
            const Loc loc = speculative_.front();
            speculative_.pop_front();
            map_.stats.speculative_tried++;
            if (explore_speculative(loc)) map_.stats.speculative_kept++;
        }
    }

    // The interrupt vectors of the bank at $F000 after power-on are code for
    // sure; those of other banks that may sit there are tried.
    void add_vectors() {
        const int32_t reset_bank = prg_.layout.power_on_bank[7];
        for (uint32_t bank : prg_layout_banks_at(prg_.layout, 7)) {
            const bool powered = (int32_t)bank == reset_bank;
            for (uint16_t vector : {0xFFFA, 0xFFFC, 0xFFFE}) {
                const uint8_t *at = &prg_.bytes[bank * PAGE_SIZE + (vector & 0xFFF)];
                const uint16_t target = (uint16_t)(at[0] | at[1] << 8);
                if (target < 0x8000) continue;
                const int to = (target >> 12) & 7;
                const Loc from{bank, 7, (uint16_t)(vector & 0xFFF)};
                std::vector<Loc> known, open;
                locations(from, target, &known, &open);
                for (const Loc &loc : known) {
                    if (powered) trusted_.push_back(loc);
                    else queue_speculative(loc);
                }
                for (const Loc &loc : open) {
                    if (powered && (int32_t)loc.bank == prg_.layout.power_on_bank[to])
                        trusted_.push_back(loc);
                    else
                        queue_speculative(loc);
                }
            }
        }
    }

    void add_seed(const CodeSeed &seed) {
        const int page = (seed.address >> 12) & 7;
        const uint16_t offset = seed.address & 0xFFF;
        if (seed.bank >= 0) {
            if ((uint32_t)seed.bank < prg_.bank_count) trusted_.push_back({(uint32_t)seed.bank, page, offset});
            return;
        }
        for (uint32_t bank : prg_layout_banks_at(prg_.layout, page)) queue_speculative({bank, page, offset});
    }

    // Indexed absolute loads from ROM in the straight-line run starting at
    // loc (at most eight instructions, up to the first control transfer).
    void indexed_loads(const Loc &start, std::vector<IndexedLoad> *loads) const {
        Loc loc = start;
        for (int i = 0; i < 8 && is_start(loc); i++) {
            uint8_t bytes[3];
            if (!decode(loc, bytes)) return;
            const OpInfo &op = op_info(bytes[0]);
            const uint16_t base = (uint16_t)(bytes[1] | bytes[2] << 8);
            if (op.kind == KIND_READ && base >= 0x8000 && (op.mode == MODE_ABSX || op.mode == MODE_ABSY))
                loads->push_back({base, op.mode == MODE_ABSX ? 'x' : 'y'});
            if (op.kind != KIND_READ && op.kind != KIND_WRITE && op.kind != KIND_IMPLIED &&
                op.kind != KIND_PUSH && op.kind != KIND_ACC && op.kind != KIND_RMW)
                return;
            const uint32_t next = loc.offset + op.length;
            if (next >= PAGE_SIZE) return;
            loc.offset = (uint16_t)next;
        }
    }

    // Code addresses in a table: word entries (lo, hi) at `lo_base`, or split
    // tables with the low bytes at `lo_base` and the high bytes at `hi_base`.
    void table_entries(const Loc &context, uint16_t lo_base, uint16_t hi_base, uint32_t stride,
                       uint32_t count) {
        for (uint32_t i = 0; i < count; i++) {
            uint8_t lo, hi;
            if (!context_byte(context.bank, context.page, (uint16_t)(lo_base + i * stride), &lo) ||
                !context_byte(context.bank, context.page, (uint16_t)(hi_base + i * stride), &hi))
                return;
            const uint16_t target = (uint16_t)(lo | hi << 8);
            if (target < 0x8000) return;
            // JMP (vector) goes to the address; an RTS to the address + 1.
            for (uint16_t entry : {target, (uint16_t)(target + 1)}) {
                if (entry < 0x8000) continue;
                std::vector<Loc> known, open;
                locations(context, entry, &known, &open);
                for (const Loc &loc : known) queue_speculative(loc);
                for (const Loc &loc : open) queue_speculative(loc);
            }
        }
    }

    // The bytes of code pages that are not code often are code all the same:
    // routines copied to RAM and run there, which jump back into ROM. Their
    // absolute JSR and JMP, and JMP through a pointer held in ROM, lead to
    // guesses.
    void scan_references() {
        std::vector<std::pair<Loc, uint16_t>> found; // context and target
        for (const auto &[key, page] : map_.pages) {
            std::vector<uint8_t> covered(PAGE_SIZE, 0);
            for (uint32_t offset = 0; offset < PAGE_SIZE; offset++) {
                if (!page.starts[offset]) continue;
                const uint8_t length = op_info(prg_.bytes[page.bank * PAGE_SIZE + offset]).length;
                for (uint32_t i = offset; i < offset + length && i < PAGE_SIZE; i++) covered[i] = 1;
            }
            const uint8_t *bytes = &prg_.bytes[page.bank * PAGE_SIZE];
            for (uint32_t offset = 0; offset + 2 < PAGE_SIZE; offset++) {
                if (covered[offset]) continue;
                const uint8_t opcode = bytes[offset];
                const uint16_t word = (uint16_t)(bytes[offset + 1] | bytes[offset + 2] << 8);
                if (word < 0x8000 || (opcode != 0x20 && opcode != 0x4C && opcode != 0x6C)) continue;
                const Loc at{page.bank, page.page, (uint16_t)offset};
                if (opcode != 0x6C) {
                    found.push_back({at, word});
                    continue;
                }
                // The pointer's page may hold any of its banks.
                const uint16_t second = (uint16_t)((word & 0xFF00) | ((word + 1) & 0xFF));
                std::vector<Loc> known, open;
                locations(at, word, &known, &open);
                known.insert(known.end(), open.begin(), open.end());
                for (const Loc &pointer : known) {
                    uint8_t lo, hi;
                    if (context_byte(pointer.bank, pointer.page, word, &lo) &&
                        context_byte(pointer.bank, pointer.page, second, &hi))
                        found.push_back({pointer, (uint16_t)(lo | hi << 8)});
                }
            }
        }
        for (const auto &[context, target] : found) {
            std::vector<Loc> known, open;
            locations(context, target, &known, &open);
            for (const Loc &loc : known) queue_speculative(loc);
            for (const Loc &loc : open) queue_speculative(loc);
        }
    }

    void scan_tables() {
        constexpr uint32_t MAX_ENTRIES = 64;
        std::vector<IndexedLoad> loads;
        for (const auto &[key, page] : map_.pages) {
            for (uint32_t offset = 0; offset < PAGE_SIZE; offset++) {
                if (!page.starts[offset]) continue;
                const Loc loc{page.bank, page.page, (uint16_t)offset};
                loads.clear();
                indexed_loads(loc, &loads);
                for (size_t i = 0; i < loads.size(); i++) {
                    for (size_t j = 0; j < loads.size(); j++) {
                        const IndexedLoad &a = loads[i], &b = loads[j];
                        if (i == j || a.index != b.index) continue;
                        if (b.base == a.base + 1) {
                            table_entries(loc, a.base, b.base, 2, MAX_ENTRIES);
                        } else if (b.base != a.base && a.base != b.base + 1) {
                            const uint32_t gap = a.base < b.base ? b.base - a.base : a.base - b.base;
                            table_entries(loc, a.base, b.base, 1, gap < MAX_ENTRIES ? gap : MAX_ENTRIES);
                        }
                    }
                }
            }
        }
    }
};

} // namespace

CodeMap discover_code(const PrgImage &prg, const std::vector<CodeSeed> &seeds,
                      const DiscoveryLimits &limits) {
    return Discovery(prg, limits).run(seeds);
}

bool code_page_byte(const PrgImage &prg, const CodePage &page, uint32_t offset, uint8_t *out) {
    if (offset < PAGE_SIZE) {
        *out = prg.bytes[page.bank * PAGE_SIZE + offset];
        return true;
    }
    if (page.next_bank < 0 || offset >= 2 * PAGE_SIZE) return false;
    *out = prg.bytes[(uint32_t)page.next_bank * PAGE_SIZE + offset - PAGE_SIZE];
    return true;
}
