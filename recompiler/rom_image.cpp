/*
 * Reads the file into memory, has the console's loader fill the global `cart`, then copies from
 * that; on either failure `*out` stays untouched.
 */
#include "recompiler/rom_image.h"

#include <string.h>

#include "console/cart.h"
#include "recompiler/input_file.h"

bool rom_image_load(const std::string &path, RomImage *out, std::string *error) {
    std::string image, reason;
    if (!input_file_read(path, CART_IMAGE_FILE_LIMIT, &image, &reason)) {
        *error = "cannot read the ROM " + path + ": " + reason;
        return false;
    }
    if (!cart_load_ines((const uint8_t *)image.data(), (uint32_t)image.size())) {
        *error = path + ": " + cart_load_error();
        return false;
    }
    out->prg_banks = cart.prg_pages;
    // Copied, so `out` keeps its bytes whatever `cart` holds later; 8 pages give 32768 bytes.
    out->prg.assign(cart.prg, cart.prg + (size_t)cart.prg_pages * 4096);
    out->mapper = cart.mapper;
    memcpy(out->power_on_map, cart.prg_map, sizeof out->power_on_map);
    // The hash length is prg_size, not the prg_pages * 4096 copied above.
    out->prg_id = cart_fnv1a32(CART_FNV1A32_BASIS, cart.prg, cart.prg_size);
    out->metadata_hash = cart_metadata_hash(&cart.header, cart.header.nes2, cart.header.timing);
    return true;
}
