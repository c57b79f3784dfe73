// Builders of IPS and BPS patches for the launcher's tests.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "launcher/rom_checksums.h"

typedef std::vector<uint8_t> Bytes;

// A literal passed here goes through std::string and so stops at its first zero byte. Patches that
// contain zeros have to be given as Bytes.
inline Bytes bytes_of(const std::string &text) { return Bytes(text.begin(), text.end()); }

// IPS and IPS32 records.
struct IpsPatch {
    Bytes bytes;
    // Width of a record's offset, 3 for IPS and 4 for IPS32. It also decides which end marker is
    // written.
    int offset_bytes;
    explicit IpsPatch(bool ips32 = false)
        : bytes(bytes_of(ips32 ? "IPS32" : "PATCH")), offset_bytes(ips32 ? 4 : 3) {}
    // Highest byte first, with bits above the width dropped: 16 becomes 00 00 10 in a plain IPS
    // patch.
    void offset(uint64_t at) {
        for (int i = offset_bytes - 1; i >= 0; i--) bytes.push_back((uint8_t)(at >> (8 * i)));
    }
    void be16(unsigned value) {
        bytes.push_back((uint8_t)(value >> 8));
        bytes.push_back((uint8_t)value);
    }
    // Takes 1 to 65535 bytes, since a size field of 0 announces a run. Two bytes EA at 16 give 00
    // 00 10 00 02 EA EA.
    IpsPatch &record(uint64_t at, const Bytes &data) {
        offset(at);
        be16((unsigned)data.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // The zero size marks the run, and the real length and the fill byte follow: run(16, 3, 0xFF)
    // gives 00 00 10 00 00 00 03 FF.
    IpsPatch &run(uint64_t at, unsigned length, uint8_t fill) {
        offset(at);
        be16(0);
        be16(length);
        bytes.push_back(fill);
        return *this;
    }
    // Works on a copy, so more records can be added afterwards. A plain IPS record at offset
    // 0x454F46 would spell "EOF" itself, so tests should keep away from it.
    Bytes end() const {
        Bytes out = bytes;
        const char *marker = offset_bytes == 4 ? "EEOF" : "EOF";
        out.insert(out.end(), marker, marker + (offset_bytes == 4 ? 4 : 3));
        return out;
    }
};

// A BPS patch written command by command.
struct BpsPatch {
    Bytes bytes = bytes_of("BPS1");
    // Seven bits at a time, lowest first, with the top bit set on the last byte. The decrement
    // gives each value a single encoding: 300 leaves 2C and carries 2, which drops to 1 and ends
    // as 81.
    void number(uint64_t value) {
        for (;;) {
            uint8_t low = value & 0x7F;
            value >>= 7;
            if (!value) {
                bytes.push_back(0x80 | low);
                return;
            }
            bytes.push_back(low);
            value--;
        }
    }
    BpsPatch(uint64_t source_size, uint64_t target_size, const std::string &metadata = "") {
        number(source_size);
        number(target_size);
        number(metadata.size());
        bytes.insert(bytes.end(), metadata.begin(), metadata.end());
    }
    // The length is stored less one, so it must be at least 1 or it wraps around. Reading 4 source
    // bytes gives 3 << 2 | 0 = 12, written as 8C.
    void command(int action, uint64_t length) { number((length - 1) << 2 | (uint64_t)action); }
    BpsPatch &source_read(uint64_t length) {
        command(0, length);
        return *this;
    }
    BpsPatch &target_read(const Bytes &data) {
        command(1, data.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // The sign sits in the lowest bit: 3 becomes 6 and -3 becomes 7.
    void relative(int64_t move) {
        number(move < 0 ? (uint64_t)(-move) << 1 | 1 : (uint64_t)move << 1);
    }
    BpsPatch &source_copy(uint64_t length, int64_t move) {
        command(2, length);
        relative(move);
        return *this;
    }
    BpsPatch &target_copy(uint64_t length, int64_t move) {
        command(3, length);
        relative(move);
        return *this;
    }
    // The footer: source and target CRC-32, then the patch's own.
    Bytes finish(const Bytes &source, const Bytes &target) const {
        return finish_crcs(crc32_compute(source.data(), source.size()),
                           crc32_compute(target.data(), target.size()));
    }
    // Separate from finish so that a test can put in wrong source or target checksums while the
    // patch's own stays right.
    Bytes finish_crcs(uint32_t source_crc, uint32_t target_crc) const {
        Bytes out = bytes;
        auto le32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i)));
        };
        le32(source_crc);
        le32(target_crc);
        // Has to come last, as it covers everything before it, including the two checksums just
        // added.
        le32(crc32_compute(out.data(), out.size()));
        return out;
    }
};
