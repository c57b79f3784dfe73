// The file operations of the host's preparation flow: every one either works
// or throws a Failure with the player's message. Paths are UTF-8.
#pragma once

#include <stddef.h>

#include <optional>
#include <string>

namespace prepare_files {

// " (codigo del sistema: N)": the system error number, for messages.
std::string error_suffix(int error);

// The file's SHA-256 as 64 lowercase hex digits. Throws Failure 1.
std::string sha256_file_hex(const std::string &path);

// 32 lowercase hex digits from the system's random generator. Throws Failure 1.
std::string preparation_token();

// Creates `path` (it must not exist; a link is not followed) with `bytes`,
// flushed to the disk before it returns. Throws Failure 1.
void write_new_file_flushed(const std::string &path, const std::string &bytes);

// All bytes of `path` when it is a plain file (not a link) of at most
// `maximum` bytes that reads whole; nothing otherwise.
std::optional<std::string> read_file_limited(const std::string &path, size_t maximum);

// What lstat says: a regular file, a folder (links are neither).
bool is_plain_file(const std::string &path);
bool is_plain_folder(const std::string &path);

// Creates the folder with any missing parents; true when it is a folder
// afterwards (links to folders count).
bool make_folders(const std::string &path);

// "a" + "/" + "b".
std::string path_join(const std::string &a, const std::string &b);

} // namespace prepare_files
