// The whole console in process for the save-state tests: a test ROM loaded
// and powered on, frames run with input that depends only on the frame
// number, the machine's fingerprint, and state images taken apart into
// sections and put back together so that a test can damage one part.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "console/cart.h"
#include "console/cpu.h"
#include "console/event_ring.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "host/save_state.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"

inline std::string test_rom(const char *name) {
    return std::string(QUARLE_TESTROMS_DIR) + "/" + name;
}

// Loads the ROM as the cartridge; false when the file is missing or refused.
inline bool load_test_rom(const std::string &path) {
    std::vector<unsigned char> image = read_file(path);
    return !image.empty() && cart_load_ines(image.data(), (uint32_t)image.size());
}

// Power-on as the host run does it, with trace hashing on.
inline void power_on(bool pal, uint32_t align = 0, int zapper_port = 0) {
    hw_set_region(pal ? 1 : 0);
    hw_power_on(align);
    if (zapper_port) hw_zapper_port(zapper_port);
    run_power_on();
    run_set_native(false);
    cyc_trace_enabled = 1;
}

// Everything a frame's hash line and the chips' records tell.
inline uint64_t machine_fingerprint(void) {
    uint8_t cpu_bytes[CPU_STATE_SIZE];
    cpu_state_save(cpu_bytes);
    uint64_t h = hw_state_hash() ^ (hw_memory_hash() * 31) ^ (cyc_trace_hash * 131);
    for (uint8_t b : cpu_bytes) h = h * 131 + b;
    h = h * 131 + zapper.dot_counter + (uint64_t)(uint16_t)zapper.aim_x * 7 + zapper.port;
    return h * 131 + hw.cycles + event_ring_frame;
}

// Input that depends only on the frame number, so that a replay from a
// loaded state sees what the first run saw.
inline void frame_input(uint32_t frame) {
    hw_set_buttons(0, (uint8_t)((frame / 7) % 3 == 0 ? 0x10 : frame % 5 == 0 ? 0x81 : 0));
    if (zapper.port)
        hw_zapper_aim((int)(frame * 37 % 300), (int)(frame * 11 % 260), frame % 4 == 0);
}

// Runs frames and returns the fingerprint after each.
inline std::vector<uint64_t> run_frames(int count) {
    std::vector<uint64_t> prints;
    for (int i = 0; i < count; i++) {
        frame_input(event_ring_frame);
        run_frame();
        prints.push_back(machine_fingerprint());
    }
    return prints;
}

inline std::vector<uint8_t> build_image(std::string *message = nullptr) {
    uint8_t *image = nullptr;
    size_t size = 0;
    char text[256] = "";
    std::vector<uint8_t> out;
    if (state_build_image(&image, &size, text, sizeof text)) out.assign(image, image + size);
    free(image);
    if (message) *message = text;
    return out;
}

// "" when the image was applied, else the message.
inline std::string apply_image(const std::vector<uint8_t> &image) {
    char text[256] = "";
    if (state_apply_image(image.data(), image.size(), text, sizeof text)) return "";
    return text[0] ? text : "(no message)";
}

inline uint32_t tag(const char (&text)[5]) {
    uint32_t t;
    memcpy(&t, text, 4);
    return t;
}

// A state image taken apart: the 32-byte header and the sections in order.
struct StateImage {
    struct Section {
        uint32_t tag;
        std::vector<uint8_t> data;
    };
    std::vector<uint8_t> header;
    std::vector<Section> sections;

    explicit StateImage(const std::vector<uint8_t> &image) {
        header.assign(image.begin(), image.begin() + 32);
        size_t offset = 32;
        while (offset + 8 <= image.size()) {
            Section s;
            uint32_t size;
            memcpy(&s.tag, &image[offset], 4);
            memcpy(&size, &image[offset + 4], 4);
            s.data.assign(image.begin() + (long)offset + 8,
                          image.begin() + (long)(offset + 8 + size));
            offset += 8 + size;
            sections.push_back(s);
        }
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out = header;
        for (const Section &s : sections) {
            const uint32_t size = (uint32_t)s.data.size();
            out.insert(out.end(), (const uint8_t *)&s.tag, (const uint8_t *)&s.tag + 4);
            out.insert(out.end(), (const uint8_t *)&size, (const uint8_t *)&size + 4);
            out.insert(out.end(), s.data.begin(), s.data.end());
        }
        return out;
    }
    uint32_t word(int offset) const {
        uint32_t v;
        memcpy(&v, &header[offset], 4);
        return v;
    }
    void set_word(int offset, uint32_t v) { memcpy(&header[offset], &v, 4); }
    int index(uint32_t t) const {
        for (size_t i = 0; i < sections.size(); i++)
            if (sections[i].tag == t) return (int)i;
        return -1;
    }
    bool has(uint32_t t) const { return index(t) >= 0; }
    std::vector<uint8_t> &data(uint32_t t) { return sections.at(index(t)).data; }
    void remove(uint32_t t) { sections.erase(sections.begin() + index(t)); }
    // Before the section of tag `before` ("END " by default).
    void insert(uint32_t t, std::vector<uint8_t> data, uint32_t before = 0) {
        const int at = index(before ? before : tag("END "));
        sections.insert(sections.begin() + at, Section{t, std::move(data)});
    }
};
