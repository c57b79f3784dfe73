// Build step for the disk-system fixtures (test-only):
//
//   fds_fixture sidecar BIOS.rom LABELS OUT.toml
//       the sidecar beside the test BIOS: its CRC-32 and size, and the
//       anchor of its disk-ID check (the load_files label) for the HLE.
//   fds_fixture disk STEM SIDE.bin [SIDE.bin ...]
//       from raw 65,500-byte sides: STEM.fds (fwNES), STEM.raw (headerless)
//       and STEM.qd (65,536-byte sides, each block followed by its CRC).
//
// The CRCs here are computed on their own, bit by bit, so the tests compare
// the console's layout against an independent reckoning.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/fds/block_crc.h"

namespace {

[[noreturn]] void fail(const std::string &why) {
    fprintf(stderr, "fds_fixture: %s\n", why.c_str());
    exit(1);
}

std::vector<uint8_t> read_file(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) fail("cannot read " + path);
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

void write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0)
        fail("cannot write " + path);
}

uint32_t crc32_of(const std::vector<uint8_t> &bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        c ^= b;
        for (int i = 0; i < 8; i++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

int sidecar(const char *rom_path, const char *labels_path, const char *out_path) {
    const std::vector<uint8_t> rom = read_file(rom_path);
    const std::vector<uint8_t> labels = read_file(labels_path);
    const std::string text(labels.begin(), labels.end());
    const size_t at = text.find(" .load_files");
    if (at == std::string::npos || at < 6) fail("no load_files label in " + std::string(labels_path));
    const unsigned long anchor = strtoul(text.substr(at - 6, 6).c_str(), nullptr, 16);
    char out[512];
    snprintf(out, sizeof out,
             "# The test BIOS, as the build linked it: its identity and the anchor of its\n"
             "# disk-ID check (the JSR that begins its load by disk ID).\n"
             "crc32 = \"0x%08X\"\nsize = %zu\nhle_id_check = \"0x%04lX\"\nhle_id_pointer = \"0x00\"\n",
             crc32_of(rom), rom.size(), anchor);
    write_file(out_path, std::vector<uint8_t>(out, out + strlen(out)));
    return 0;
}

// One raw side as a QD side: every block and its CRC, then zeros.
std::vector<uint8_t> qd_side(const std::vector<uint8_t> &raw) {
    std::vector<uint8_t> out;
    size_t k = 0;
    uint32_t file_size = 0;
    while (k < raw.size()) {
        const uint8_t type = raw[k];
        size_t length;
        if (type == 1)
            length = 56;
        else if (type == 2)
            length = 2;
        else if (type == 3)
            length = 16;
        else if (type == 4)
            length = 1 + file_size;
        else
            break;
        if (k + length > raw.size()) fail("a block runs past its side");
        if (type == 3) file_size = raw[k + 13] | raw[k + 14] << 8;
        out.insert(out.end(), raw.begin() + (long)k, raw.begin() + (long)(k + length));
        const uint16_t crc = independent_block_crc(raw.data() + k, length);
        out.push_back((uint8_t)crc);
        out.push_back((uint8_t)(crc >> 8));
        k += length;
    }
    if (out.size() > 65536) fail("a side does not fit the QD layout");
    out.resize(65536, 0);
    return out;
}

int disk(const std::string &stem, int count, char **side_paths) {
    std::vector<std::vector<uint8_t>> sides;
    for (int i = 0; i < count; i++) {
        sides.push_back(read_file(side_paths[i]));
        if (sides.back().size() != 65500) fail(std::string(side_paths[i]) + " is not 65500 bytes");
    }
    std::vector<uint8_t> fwnes = {'F', 'D', 'S', 0x1A, (uint8_t)count};
    fwnes.resize(16, 0);
    std::vector<uint8_t> raw, qd;
    for (const std::vector<uint8_t> &side : sides) {
        fwnes.insert(fwnes.end(), side.begin(), side.end());
        raw.insert(raw.end(), side.begin(), side.end());
        const std::vector<uint8_t> q = qd_side(side);
        qd.insert(qd.end(), q.begin(), q.end());
    }
    write_file(stem + ".fds", fwnes);
    write_file(stem + ".raw", raw);
    write_file(stem + ".qd", qd);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 5 && strcmp(argv[1], "sidecar") == 0) return sidecar(argv[2], argv[3], argv[4]);
    if (argc >= 4 && strcmp(argv[1], "disk") == 0) return disk(argv[2], argc - 3, argv + 3);
    fprintf(stderr, "usage: fds_fixture sidecar BIOS LABELS OUT | disk STEM SIDE...\n");
    return 2;
}
