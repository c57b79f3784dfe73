// UTF-8 text of paths for messages and standard output. Paths here are byte
// strings that need not be valid UTF-8.
#pragma once

#include <filesystem>
#include <string>

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool utf8_is_valid(const std::string &text);

// The path as UTF-8; every byte that does not start a well-formed sequence
// becomes U+FFFD, so a message always stays readable text. A path is bytes
// here, so this never fails: the failure "No se pudo convertir una ruta a
// UTF-8." that a UTF-16 platform raises has no cause on this one.
std::string path_utf8(const std::filesystem::path &path);
