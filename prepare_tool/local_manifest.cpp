/*
 * Builds the manifest by placing the digest unchanged between fixed text; its length and case are
 * the caller's duty.
 */
#include "prepare_tool/local_manifest.h"

std::string local_manifest_text(const std::string &rom_sha256) {
    return "{\n"
           "  \"format\": \"quarle-native-local-v1\",\n"
           "  \"abi\": 1,\n"
           "  \"rom_sha256\": \"" +
           rom_sha256 +
           "\",\n"
           "  \"rom\": \"game.nes\",\n"
           "  \"module\": \"QuarleLocalModule.dll\"\n"
           "}\n";
}
