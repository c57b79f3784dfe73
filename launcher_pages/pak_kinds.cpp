/*
 * Chooses a player's row from a fixed table by the slot state: non-zero gives kind 1, zero or a
 * null context kind 0.
 */
#include "launcher_pages/pak_kinds.h"

#include "launcher/console_profile.h"
#include "launcher/media.h"

namespace {

const PakKindRow kPakKinds[] = {
    {0, "None", nullptr},
    {1, "Transfer Pak", draw_transfer_pak_panel},
};

} // namespace

const PakKindRow *zel_pak_kind_row(const launcher_context *ctx, int player) {
    int kind = ctx && zel_pak_slot_state(ctx, player) ? 1 : 0;
    for (const PakKindRow &row : kPakKinds)
        if (row.kind == kind) return &row;
    return &kPakKinds[0];
}
