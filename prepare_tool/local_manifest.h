// complete.json, the last file of a finished cache folder. The host compares
// it byte for byte with this text, so not one byte of it may change.
#pragma once

#include <string>

// The manifest for a module built from the ROM with this SHA-256 (64
// lowercase hexadecimal digits): 195 bytes of ASCII with line feeds only.
std::string local_manifest_text(const std::string &rom_sha256);
