/*
 * Decides whether an earlier preparation can be used again, and builds the names and texts that
 * tie one to its kit. prepare_lookup_cache follows a chain: the kit gives a pointer file, the
 * pointer a folder name, and the folder must hold a complete set of files and a receipt whose
 * module digest equals a fresh hash. A step that does not match gives nullopt, though a module
 * that cannot be read makes that last hash throw. Writers must go through the builders here, since
 * the lookup accepts only their exact form.
 */
#include "title/prepare_cache.h"

#include <sys/stat.h>

#include "console/build_identity.h"
#include "kit/protocol.h"
#include "platform/failure.h"
#include "prepare_tool/local_manifest.h"
#include "title/hex_digit.h"
#include "title/prepare_files.h"

using namespace prepare_files;

const char *const prepare_receipt_head = "QUARLE_DUON_IMPORT_V1";
const char *const prepare_receipt_name = "launcher.receipt";

namespace {

constexpr size_t KIT_ID_LIMIT = 128;
constexpr size_t MANIFEST_LIMIT = 4096;
constexpr size_t POINTER_LIMIT = 128;
constexpr size_t RECEIPT_LIMIT = 256;
// The head of 21 bytes, the kit of 64 and the module digest of 64, each with its newline: 22 + 65
// + 65 = 152. A head of another length must change this too, or the lookup turns down every
// receipt.
constexpr size_t RECEIPT_SIZE = 152;
constexpr size_t KIT_PREFIX = 16;
constexpr size_t FOLDER_TOKEN_DIGITS = 8;
constexpr size_t FOLDER_NAME_SIZE = KIT_PREFIX + 1 + FOLDER_TOKEN_DIGITS;

bool is_lower_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace

std::string read_kit_id(const std::string &program_folder) {
    const std::optional<std::string> text =
        read_file_limited(path_join(program_folder, "kit-id.txt"), KIT_ID_LIMIT);
    if (!text)
        throw Failure(FAILURE_RUNTIME,
                      "Falta la identificacion del paquete. Extrae de nuevo el ZIP completo.");
    std::string kit = *text;
    while (!kit.empty() && (kit.back() == '\r' || kit.back() == '\n')) kit.pop_back();
    // Only trailing line ends were dropped, so 64 digits and a space count 65 and fail. Upper-case
    // digits are folded below so that one kit always gives the same pointer name and receipt text.
    bool valid = kit.size() == 64;
    for (char &c : kit) {
        if (hex_digit_value(c) < 0) valid = false;
        if (c >= 'A' && c <= 'F') c = (char)(c - 'A' + 'a');
    }
    if (!valid)
        throw Failure(FAILURE_RUNTIME, "La identificacion del paquete no es valida. Extrae de "
                                       "nuevo el ZIP completo.");
    return kit;
}

bool rom_digest_matches(const std::string &path) noexcept {
    try {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        const char *expected = build_identity.rom_sha256;
        // With no expected digest, null or empty, no file matches. A hash that throws counts as a
        // mismatch.
        return expected && expected[0] && sha256_file_hex(path) == expected;
    } catch (...) {
        return false;
    }
}

bool prepare_is_complete(const std::string &folder) {
    if (!is_plain_folder(folder)) return false;
    const std::string rom = path_join(folder, QUARLE_LOCAL_ROM);
    if (!is_plain_file(rom) || !is_plain_file(path_join(folder, QUARLE_LOCAL_MODULE)))
        return false;
    const std::optional<std::string> manifest =
        read_file_limited(path_join(folder, QUARLE_LOCAL_MANIFEST), MANIFEST_LIMIT);
    const char *digest = build_identity.rom_sha256 ? build_identity.rom_sha256 : "";
    // The short manifest is compared before the ROM is hashed, so a folder with a wrong one is
    // refused cheaply.
    return manifest && *manifest == local_manifest_text(digest) && rom_digest_matches(rom);
}

std::string prepare_pointer_name(const std::string &kit) {
    return "current-" + kit.substr(0, KIT_PREFIX) + ".txt";
}

std::string prepare_pointer_temporary_name(const std::string &kit, const std::string &token) {
    return "current-" + kit.substr(0, KIT_PREFIX) + ".tmp-" + token;
}

// A kit starting 0123456789abcdef and a token starting 89abcdef give "0123456789abcdef-89abcdef",
// 25 characters.
std::string prepare_folder_name(const std::string &kit, const std::string &token) {
    return kit.substr(0, KIT_PREFIX) + "-" + token.substr(0, FOLDER_TOKEN_DIGITS);
}

std::string prepare_receipt_text(const std::string &kit, const std::string &module_sha256) {
    return std::string(prepare_receipt_head) + "\n" + kit + "\n" + module_sha256 + "\n";
}

std::optional<std::string> prepare_lookup_cache(const std::string &cache_folder,
                                                const std::string &kit) {
    std::optional<std::string> pointer =
        read_file_limited(path_join(cache_folder, prepare_pointer_name(kit)), POINTER_LIMIT);
    if (!pointer || pointer->empty() || pointer->back() != '\n') return std::nullopt;
    std::string name = pointer->substr(0, pointer->size() - 1);

    // Exactly <kit16>-<8 lowercase hex digits>: nothing that could lead out
    // of the cache folder.
    if (name.size() != FOLDER_NAME_SIZE || name.compare(0, KIT_PREFIX + 1,
                                                        kit.substr(0, KIT_PREFIX) + "-") != 0 ||
        name.find("..") != std::string::npos || name.find_first_of("/\\\r\n") != std::string::npos)
        return std::nullopt;
    for (size_t i = KIT_PREFIX + 1; i < name.size(); i++)
        if (!is_lower_hex(name[i])) return std::nullopt;

    const std::string folder = path_join(cache_folder, name);
    if (!prepare_is_complete(folder)) return std::nullopt;

    const std::optional<std::string> receipt =
        read_file_limited(path_join(folder, prepare_receipt_name), RECEIPT_LIMIT);
    // The pointer and folder names carry only 16 digits of the kit. Comparing all 64 here keeps
    // two kits with the same start from sharing a preparation.
    const std::string head = std::string(prepare_receipt_head) + "\n" + kit + "\n";
    if (!receipt || receipt->size() != RECEIPT_SIZE || receipt->compare(0, head.size(), head) != 0 ||
        receipt->back() != '\n')
        return std::nullopt;
    // The digest starts at 22 + 65 = 87 and ends just before the last newline, at 151.
    const std::string digest = receipt->substr(head.size(), 64);
    for (char c : digest)
        if (hex_digit_value(c) < 0) return std::nullopt;
    if (digest != sha256_file_hex(path_join(folder, QUARLE_LOCAL_MODULE))) return std::nullopt;
    return folder;
}
