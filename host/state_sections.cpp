/*
 * Keeps a fixed table of named save-state handlers and hands out their functions by row index or
 * by name. Registration either updates the row that find returns or appends one, so row order is
 * the order of first registration. The check function is attached by a separate call, which needs
 * the name registered first.
 */
#include "host/state_sections.h"

#include <string.h>

namespace {

struct NamedStateSection {
    char name[STATE_SECTION_NAME_BYTES];
    StateSectionSave save;
    StateSectionLoad load;
    StateSectionCheck check;
};

// Rows are never removed, so an index handed out stays valid.
struct StateSectionTable {
    NamedStateSection rows[STATE_SECTION_ROWS];
    int count;
} table;

// The name's length when it is usable (1..63 characters), else 0.
size_t usable_name(const char *name) {
    if (!name) return 0;
    // The scan stops at 64 bytes, so a longer name is not read past that; 63 characters pass,
    // while 64 give 0.
    const size_t length = strnlen(name, STATE_SECTION_NAME_BYTES);
    return length < STATE_SECTION_NAME_BYTES ? length : 0;
}

NamedStateSection *find(const char *name) {
    if (!usable_name(name)) return nullptr;
    for (int i = 0; i < table.count; i++)
        if (strcmp(table.rows[i].name, name) == 0) return &table.rows[i];
    return nullptr;
}

const NamedStateSection *row_at(int row) {
    return row >= 0 && row < table.count ? &table.rows[row] : nullptr;
}

} // namespace

int state_register_section(const char *name, StateSectionSave save, StateSectionLoad load) {
    const size_t length = usable_name(name);
    if (!length || !save || !load) return 0;
    NamedStateSection *row = find(name);
    if (!row) {
        if (table.count >= STATE_SECTION_ROWS) return 0;
        row = &table.rows[table.count++];
        // The zeroed row supplies the name's terminator, which the copy of length bytes leaves
        // out, and a null check.
        memset(row, 0, sizeof *row);
        memcpy(row->name, name, length);
    }
    row->save = save;
    row->load = load;
    return 1;
}

int state_set_section_check(const char *name, StateSectionCheck check) {
    // A null check skips the lookup and returns 0, so a check already set can be replaced but not
    // removed.
    NamedStateSection *row = check ? find(name) : nullptr;
    if (!row) return 0;
    row->check = check;
    return 1;
}

int state_section_count(void) {
    return table.count;
}

const char *state_section_name(int row) {
    const NamedStateSection *r = row_at(row);
    return r ? r->name : nullptr;
}

StateSectionSave state_section_save(int row) {
    const NamedStateSection *r = row_at(row);
    return r ? r->save : nullptr;
}

StateSectionCheck state_section_check(int row) {
    const NamedStateSection *r = row_at(row);
    return r ? r->check : nullptr;
}

StateSectionLoad state_section_load(int row) {
    const NamedStateSection *r = row_at(row);
    return r ? r->load : nullptr;
}

StateSectionLoad state_section_load_by_name(const char *name) {
    const NamedStateSection *r = find(name);
    return r ? r->load : nullptr;
}
