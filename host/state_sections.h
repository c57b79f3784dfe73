// The named state-section registry: components outside the fixed machine
// state add their own bytes to save states by name. The state writer stores
// one "MOD " section per row, in registration order; the reader hands each
// row the section of its name (or none).
#pragma once

#include <stdint.h>

enum {
    STATE_SECTION_ROWS = 32,
    STATE_SECTION_NAME_BYTES = 64,    // the zero-padded name field; names are 1..63 characters
    STATE_SECTION_CAPACITY = 1048576, // what a save function may write
};

// Writes the section's bytes into buffer (capacity bytes) and returns their
// count; a count above the capacity, or a negative one, refuses the save.
typedef int (*StateSectionSave)(uint8_t *buffer, uint32_t capacity);
// Applies the bytes; data is null and size 0 when the state holds no section
// of the row's name.
typedef bool (*StateSectionLoad)(const uint8_t *data, uint32_t size);
// Whether the bytes could be applied, without applying them.
typedef bool (*StateSectionCheck)(const uint8_t *data, uint32_t size);

// 1 on success; 0 for a null, empty or 64-character (or longer) name, a null
// function, or a new name when the table is full. A registered name gets the
// new save and load functions and keeps its check function; a new name is
// appended without one.
int state_register_section(const char *name, StateSectionSave save, StateSectionLoad load);
// 1 when a row of that name exists and now has the check; 0 for a null name,
// a null check or an unregistered name.
int state_set_section_check(const char *name, StateSectionCheck check);

// For the state writer and reader. Out of range: null.
int state_section_count(void);
const char *state_section_name(int row);
StateSectionSave state_section_save(int row);
StateSectionCheck state_section_check(int row);
StateSectionLoad state_section_load(int row);
// Null when the name is not registered.
StateSectionLoad state_section_load_by_name(const char *name);
