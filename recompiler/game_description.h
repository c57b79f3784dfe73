// The game's build description (game.toml) as the translator reads it, and
// the seed file it may name: extra code entry points that the search from
// the vectors cannot find by itself.
//
// game.toml: TOML key/value lines; the translator reads the [game] table's
//   name            = "..."   the game's name (shown in the sources' header)
//   cycle_seed_file = "..."   seed file, relative to game.toml's folder
// and ignores every other table and key.
//
// Seed file: one entry per line, "#" starts a comment, blank lines are
// skipped. An entry is an address $8000-$FFFF, optionally followed by the
// 4 KB PRG bank that holds the code there:
//   8000 5       code at $8000 in 4 KB bank 5
//   $C123        maybe code at $C123: tried in every bank the board can map
//                there and kept where it reads as plausible code
// Numbers are hexadecimal for the address ("$", "0x" or nothing in front)
// and decimal for the bank unless written with "$" or "0x".
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct CodeSeed {
    uint16_t address;
    int32_t bank; // -1: any bank that can be mapped at the address
};

struct GameDescription {
    std::string name;
    std::string seed_file; // as resolved against game.toml's folder; empty if none
    std::vector<CodeSeed> seeds;
};

// Reads game.toml and the seed file it names. False with a one-line message
// naming the file (and line) on failure.
bool game_description_load(const std::string &path, GameDescription *out, std::string *error);

// The parsers on text, for the tests; `name` is the file named in messages.
bool game_description_parse(const std::string &text, const std::string &name,
                            GameDescription *out, std::string *error);
bool code_seeds_parse(const std::string &text, const std::string &name,
                      std::vector<CodeSeed> *out, std::string *error);
