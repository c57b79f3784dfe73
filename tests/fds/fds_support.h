// What the disk-system tests share: raw sides built block by block, an
// independent CRC-16, the disk system loaded on a blank BIOS or the test
// BIOS, the drive stepped byte by byte, and the event ring read back.
#pragma once

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "console/cart.h"
#include "console/event_ring.h"
#include "console/fds_drive.h"
#include "console/fds_image.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "tests/fds/block_crc.h"

namespace fds_test {

typedef std::vector<uint8_t> Bytes;

inline uint16_t block_crc(const Bytes &block) {
    return independent_block_crc(block.data(), block.size());
}

inline Bytes info_block(uint8_t side = 0, uint8_t boot_id = 0) {
    Bytes b = {0x01, '*', 'N', 'I', 'N', 'T', 'E', 'N', 'D', 'O', '-', 'H', 'V', 'C', '*'};
    const uint8_t id[10] = {0x00, 'T', 'S', 'T', 0x20, 0x00, side, 0x00, 0x00, 0x00};
    b.insert(b.end(), id, id + 10);
    b.push_back(boot_id);
    b.resize(56, 0xFF);
    return b;
}
inline Bytes count_block(uint8_t files) {
    return {0x02, files};
}
inline Bytes header_block(uint8_t number, uint8_t id, uint16_t address, uint16_t size,
                          uint8_t kind) {
    Bytes b = {0x03, number, id, 'F', 'I', 'L', 'E', ' ', ' ', ' ', ' '};
    b.push_back((uint8_t)address);
    b.push_back((uint8_t)(address >> 8));
    b.push_back((uint8_t)size);
    b.push_back((uint8_t)(size >> 8));
    b.push_back(kind);
    return b;
}
inline Bytes data_block(const Bytes &data) {
    Bytes b = {0x04};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A side of `size` bytes holding the blocks back to back (with each block's
// CRC after it when `with_crcs`, as QD sides keep them), zeros after.
inline Bytes side_of(const std::vector<Bytes> &blocks, uint32_t size = 65500,
                     bool with_crcs = false) {
    Bytes side;
    for (const Bytes &block : blocks) {
        side.insert(side.end(), block.begin(), block.end());
        if (with_crcs) {
            const uint16_t crc = block_crc(block);
            side.push_back((uint8_t)crc);
            side.push_back((uint8_t)(crc >> 8));
        }
    }
    side.resize(size, 0);
    return side;
}

// A small file's side: information, count, one header and its data.
inline Bytes one_file_side(const Bytes &data, uint8_t side_number = 0, uint32_t size = 65500,
                           bool with_crcs = false) {
    return side_of({info_block(side_number), count_block(1),
                    header_block(0, 0, 0x6000, (uint16_t)data.size(), 0), data_block(data)},
                   size, with_crcs);
}

inline Bytes fwnes(const std::vector<Bytes> &sides, int count_byte = -1) {
    Bytes image = {'F', 'D', 'S', 0x1A, (uint8_t)(count_byte >= 0 ? count_byte : sides.size())};
    image.resize(16, 0);
    for (const Bytes &s : sides) image.insert(image.end(), s.begin(), s.end());
    return image;
}

inline FdsConfig config(int profile = 0) {
    FdsConfig c;
    fds_config_init(&c);
    c.profile = profile;
    return c;
}

// The disk system on a BIOS of zeros (for the drive's own tests: nothing
// runs), powered on.
inline bool load_blank(const Bytes &image, const FdsConfig &c) {
    static const Bytes bios(8192, 0);
    if (!cart_load_fds(bios.data(), 8192, image.data(), (uint32_t)image.size(), &c)) return false;
    hw_power_on(0);
    return true;
}

// The disk system on a BIOS that only loops (JMP $E000, every vector at
// $E000), so frames run without the program touching anything.
inline bool load_looping(const Bytes &image, const FdsConfig &c) {
    Bytes bios(8192, 0);
    bios[0] = 0x4C;
    bios[2] = 0xE0;
    for (int v = 0x1FFA; v < 0x2000; v += 2) bios[v + 1] = 0xE0;
    if (!cart_load_fds(bios.data(), 8192, image.data(), (uint32_t)image.size(), &c)) return false;
    hw_power_on(0);
    run_power_on();
    return true;
}

inline FdsDriveState &drive() {
    return cart.regs.fds;
}

inline uint8_t reg(uint16_t address, uint8_t open_bus = 0) {
    uint8_t v = open_bus;
    fds_read_reg(address, &v);
    return v;
}

// Cycles until the head has moved on by one byte.
inline void next_byte() {
    const uint32_t at = drive().position;
    for (int i = 0; i < 200000 && drive().position == at && drive().motor_on; i++) fds_cpu_clock();
}

// The motor on ($4025 = ctrl, with bit 0) and cycles until the head reads
// its first byte.
inline void spin_up(uint8_t ctrl) {
    fds_write_reg(0x4025, ctrl);
    for (int i = 0; i < 60000 && !drive().scanning; i++) fds_cpu_clock();
}

inline std::vector<CycEvent> events_of(uint16_t kind) {
    std::vector<CycEvent> out;
    for (uint64_t i = 0; i < event_ring_recorded(); i++) {
        CycEvent e;
        if (event_ring_entry(i, &e) && e.kind == kind) out.push_back(e);
    }
    return out;
}

inline Bytes read_file(const std::string &path) {
    Bytes bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

inline std::string test_bios() {
    return QUARLE_FDS_TEST_BIOS;
}
inline std::string test_disk(const std::string &name) {
    return std::string(QUARLE_FDS_DISKS_DIR) + "/" + name;
}

// A test disk on the test BIOS with these options, powered on.
inline bool load_test_disk(const std::string &path, FdsConfig c) {
    const Bytes bios = read_file(test_bios());
    const Bytes image = read_file(path);
    c.qd = fds_name_is_qd(path.c_str());
    if (bios.size() != 8192 ||
        !cart_load_fds(bios.data(), 8192, image.data(), (uint32_t)image.size(), &c))
        return false;
    hw_power_on(0);
    run_power_on();
    return true;
}

// The $6000 protocol in disk RAM: the status, or -1 before the signature.
inline int protocol_status() {
    const uint8_t *ram = cart.cart_ram;
    if (ram[1] != 0xDE || ram[2] != 0xB0 || ram[3] != 0x61) return -1;
    return ram[0];
}
inline std::string protocol_text() {
    return std::string((const char *)cart.cart_ram + 4,
                       strnlen((const char *)cart.cart_ram + 4, 200));
}

// Frames until the protocol reports a result (or the limit passes).
inline int run_to_verdict(int limit) {
    for (int f = 0; f < limit; f++) {
        run_frame();
        const int status = protocol_status();
        if (status >= 0 && status < 0x80) return f + 1;
    }
    return -1;
}

} // namespace fds_test
