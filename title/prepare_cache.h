// The host's record of preparations under Datos/Cache: the kit identity, a
// preparation folder that is complete, the pointer file naming the current
// one for a kit and the receipt the host wrote into it. Nothing here writes.
#pragma once

#include <optional>
#include <string>

// The receipt's first line, and the files of a preparation folder.
extern const char *const prepare_receipt_head;   // "QUARLE_DUON_IMPORT_V1"
extern const char *const prepare_receipt_name;   // "launcher.receipt"

// The kit identity of program_folder/kit-id.txt, in lower case. Throws
// Failure 1 when it is missing, unreadable or not 64 hex digits.
std::string read_kit_id(const std::string &program_folder);

// Whether `path` is a regular file whose SHA-256 is the supported ROM's.
// Never throws.
bool rom_digest_matches(const std::string &path) noexcept;

// A folder (not a link) holding game.nes and the module as plain files, and
// complete.json byte for byte as the preparation tool writes it for the
// supported ROM, whose game.nes is that ROM.
bool prepare_is_complete(const std::string &folder);

// The current preparation of `kit` under `cache_folder`, found only through
// its pointer file and receipt.
std::optional<std::string> prepare_lookup_cache(const std::string &cache_folder,
                                                const std::string &kit);

// current-<kit16>.txt.
std::string prepare_pointer_name(const std::string &kit);
// current-<kit16>.tmp-<token>: the pointer while it is written.
std::string prepare_pointer_temporary_name(const std::string &kit, const std::string &token);

// <kit16>-<the token's first 8 digits>: a preparation folder's name, the
// only form the lookup follows.
std::string prepare_folder_name(const std::string &kit, const std::string &token);

// The receipt's text for `kit` and the module's digest.
std::string prepare_receipt_text(const std::string &kit, const std::string &module_sha256);
