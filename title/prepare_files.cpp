/*
 * Wraps the system's file, hash and random calls for the preparation flow. Failures take two
 * forms: the hash, token and write helpers throw a Failure with text for the player, while the
 * reading, testing and folder-making helpers return nullopt or false and leave the decision to the
 * caller. No state is kept between calls.
 */
#include "title/prepare_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/failure.h"
#include "platform/random_bytes.h"
#include "platform/sha256.h"

namespace prepare_files {

std::string error_suffix(int error) {
    return " (codigo del sistema: " + std::to_string(error) + ")";
}

std::string sha256_file_hex(const std::string &path) {
    uint8_t digest[SHA256_DIGEST_BYTES];
    int error = 0;
    switch (sha256_file(path.c_str(), digest, &error)) {
    case SHA256_FILE_OK: break;
    case SHA256_FILE_NOT_OPENED:
        throw Failure(FAILURE_RUNTIME, "No se pudo leer un archivo necesario: " + path);
    case SHA256_FILE_HASH_FAILED:
        throw Failure(FAILURE_RUNTIME, "No se pudo verificar la integridad de los archivos.");
    case SHA256_FILE_READ_FAILED:
        throw Failure(FAILURE_RUNTIME,
                      "Fallo la lectura de un archivo necesario." + error_suffix(error));
    }
    char hex[2 * SHA256_DIGEST_BYTES + 1];
    sha256_hex(digest, hex);
    return hex;
}

std::string preparation_token() {
    uint8_t bytes[16];
    if (random_bytes(bytes, sizeof bytes) != 0)
        throw Failure(FAILURE_RUNTIME, "No se pudo reservar una preparacion nueva.");
    static const char digits[] = "0123456789abcdef";
    std::string token;
    // The high half of each byte comes first, so 0xa3 becomes "a3" and 16 bytes give 32 digits.
    for (uint8_t byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

void write_new_file_flushed(const std::string &path, const std::string &bytes) {
    // O_EXCL makes an existing name an error, so this never overwrites a file. To replace or
    // publish one, callers write under a fresh token name and then rename or link it, as
    // switch_pointer and keep_rom_copy do.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Failure(FAILURE_RUNTIME,
                      "No se pudo guardar la preparacion del juego." + error_suffix(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so the next starts at done. An interrupted
        // call wrote nothing and is repeated.
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // errno is saved before close can change it. A write of zero bytes sets no errno, so
            // EIO is reported, and treating it as a failure keeps the loop from spinning.
            const int error = wrote < 0 ? errno : EIO;
            close(fd);
            throw Failure(FAILURE_RUNTIME,
                          "No se pudo completar un archivo de preparacion." + error_suffix(error));
        }
        done += (size_t)wrote;
    }
    // A close that fails may have lost what was written, as a failed sync has.
    const bool synced = fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!synced || !closed)
        throw Failure(FAILURE_RUNTIME, "No se pudo completar la escritura de la preparacion.");
}

std::optional<std::string> read_file_limited(const std::string &path, size_t maximum) {
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer, which the regular-file test
    // then refuses. That test uses the open descriptor, so it concerns the same file as the reads
    // even if the path is replaced meanwhile.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<std::string> bytes;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
        (uint64_t)st.st_size <= maximum) {
        // An empty file gives an empty string, not nullopt, so a caller that needs content must
        // test for both.
        std::string text;
        char chunk[4096];
        bool failed = false;
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failed = true;
            if (got <= 0) break;
            text.append(chunk, (size_t)got);
            // A file that grew while it was read is no longer what was checked.
            if (text.size() > maximum) failed = true;
            if (failed) break;
        }
        if (!failed) bytes = std::move(text);
    }
    close(fd);
    return bytes;
}

bool is_plain_file(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_plain_folder(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_folders(const std::string &path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // This call resets error, so a failed create_directories matters only when no folder is there
    // afterwards.
    return std::filesystem::is_directory(path, error) && !error;
}

std::string path_join(const std::string &a, const std::string &b) {
    // An empty a leaves b as it is, and "/" with "b" gives "/b", not "//b".
    if (a.empty()) return b;
    return a.back() == '/' ? a + b : a + "/" + b;
}

} // namespace prepare_files
