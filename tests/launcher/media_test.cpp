// Memory cards, accessory paks, the battery save's import and clearing and
// the game password, on real files with fake host probes.
#include "files_fixture.h"
#include "launcher/media.h"
#include "patch_builders.h"
#include "platform/atomic_file.h"
#include "platform/atomic_file_seam.h"

// Exercises the launcher's media functions on real files in the fixture's folder. Each context
// test fills desc with paths and fake probes, builds a context from it, calls the functions, and
// then compares both the context's fields and the bytes on disk. desc holds bare pointers to
// strings local to the test, so those strings must live as long as the contexts that use them.
// Where a test needs to see what is read at start-up, it builds a fresh context after changing the
// file.
TEST_F(FilesTest, ABlankMemoryCard) {
    const std::string card = file("card.mcd");
    ASSERT_EQ(write_blank_memory_card(card.c_str()), 0);
    const Bytes bytes = file_bytes(card);
    ASSERT_EQ(bytes.size(), 131072u);
    Bytes frame0(128, 0);
    frame0[0] = 'M';
    frame0[1] = 'C';
    // The last byte of a frame is the XOR of the bytes before it: 'M' ^ 'C' is 0x4D ^ 0x43 = 0x0E.
    frame0[127] = 0x0E;
    EXPECT_TRUE(std::equal(frame0.begin(), frame0.end(), bytes.begin()));
    // Frame 63, the last of the first 8192 bytes, repeats frame 0.
    EXPECT_TRUE(std::equal(frame0.begin(), frame0.end(), bytes.begin() + 63 * 128));
    for (int f = 1; f <= 15; f++) {
        const uint8_t *frame = &bytes[f * 128];
        EXPECT_EQ(frame[0], 0xA0);
        EXPECT_EQ(frame[8], 0xFF);
        EXPECT_EQ(frame[9], 0xFF);
        EXPECT_EQ(frame[127], 0xA0); // A0 ^ FF ^ FF
    }
    for (int f = 16; f <= 35; f++) {
        const uint8_t *frame = &bytes[f * 128];
        // The AND of the four bytes is 0xFF only if each of them is 0xFF.
        EXPECT_EQ(frame[0] & frame[1] & frame[2] & frame[3], 0xFF);
        EXPECT_EQ(frame[127], 0x00);
    }
    EXPECT_TRUE(std::all_of(bytes.begin() + 36 * 128, bytes.begin() + 63 * 128,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(bytes.begin() + 8192, bytes.end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(write_blank_memory_card(""), -1);
    EXPECT_EQ(write_blank_memory_card(file("no/such/folder/card.mcd").c_str()), -1);
}

TEST_F(FilesTest, MemoryCardSlotsShowOnlyWhatAProbeSays) {
    // Recognises a card by "used" in its path and refuses others, so new.mcd is written and
    // selected yet has no blocks to show.
    desc.memcard_probe = [](const char *path, MemcardProbe *out) {
        if (!strstr(path, "used")) return false;
        out->formatted = 1;
        out->block_used[0] = out->block_used[2] = out->block_used[14] = 1;
        return true;
    };
    auto ctx = context();
    zel_memcard_create(ctx.get(), 0, file("new.mcd").c_str());
    EXPECT_TRUE(std::filesystem::exists(file("new.mcd")));
    EXPECT_STREQ(ctx->cfg.memcard_path[0], file("new.mcd").c_str());
    EXPECT_TRUE(ctx->media.memcard_new[0]);
    EXPECT_EQ(zel_memcard_used_blocks(ctx.get(), 0), 0u);
    zel_memcard_select(ctx.get(), 1, file("used.mcd").c_str());
    // Blocks 0, 2 and 14 become bits of the mask: 0x0001 + 0x0004 + 0x4000 = 0x4005.
    EXPECT_EQ(zel_memcard_used_blocks(ctx.get(), 1), 0x4005u);
    EXPECT_TRUE(ctx->media.memcard_formatted[1]);
    EXPECT_EQ(zel_memcard_used_blocks(ctx.get(), 2), 0u);
    zel_memcard_create(ctx.get(), 1, file("missing/x.mcd").c_str()); // cannot be written
    // The failed creation leaves the slot's earlier card selected.
    EXPECT_STREQ(ctx->cfg.memcard_path[1], file("used.mcd").c_str());

    // Without a host probe no blocks are made up.
    desc.memcard_probe = nullptr;
    auto plain = context();
    for (int slot : {0, 1}) EXPECT_EQ(zel_memcard_used_blocks(plain.get(), slot), 0u);
}

TEST_F(FilesTest, AccessoryPakSlots) {
    // Drops whatever the fixture had set, so the slot count depends only on the fields filled in
    // here.
    desc = LauncherDescription{};
    desc.console_name = "NINTENDO 64";
    desc.players = 4;
    // Echoes its arguments, so the test can tell which ROM was passed and whether a save path came
    // with it: no save arrives as null.
    desc.pak_identify = [](const char *rom, const char *save, PakInfo *out) {
        snprintf(out->title, sizeof out->title, "%s", zel_file_name_part(rom));
        out->has_save = save != nullptr;
        return true;
    };
    auto ctx = context();
    ASSERT_EQ(zel_pak_slot_count(ctx.get()), 4); // paks follow the players here
    EXPECT_FALSE(zel_pak_slot_state(ctx.get(), 1));
    zel_pak_set_rom(ctx.get(), 1, "/carts/red.gb");
    EXPECT_TRUE(zel_pak_slot_state(ctx.get(), 1));
    EXPECT_TRUE(ctx->media.pak_info_valid[1]);
    EXPECT_STREQ(ctx->media.pak_info[1].title, "red.gb");
    EXPECT_FALSE(ctx->media.pak_info[1].has_save);
    zel_pak_set_save(ctx.get(), 1, "/carts/red.sav");
    EXPECT_TRUE(ctx->media.pak_info[1].has_save);
    // Toggling takes the pak out and puts it back without forgetting its cartridge; clearing,
    // further down, also invalidates the identified info.
    zel_pak_slot_toggle(ctx.get(), 1);
    EXPECT_FALSE(zel_pak_slot_state(ctx.get(), 1));
    zel_pak_slot_toggle(ctx.get(), 1);
    EXPECT_TRUE(zel_pak_slot_state(ctx.get(), 1));
    zel_pak_slot_clear(ctx.get(), 1);
    EXPECT_FALSE(zel_pak_slot_state(ctx.get(), 1));
    EXPECT_FALSE(ctx->media.pak_info_valid[1]);
    zel_pak_slot_toggle(ctx.get(), 2); // no cartridge: inserted
    EXPECT_TRUE(zel_pak_slot_state(ctx.get(), 2));
    // Slot 7 is beyond the four slots, so the call has no effect.
    zel_pak_set_rom(ctx.get(), 7, "/carts/blue.gb");
    EXPECT_FALSE(zel_pak_slot_state(ctx.get(), 7));

    desc.console_name = "SUPER NINTENDO";
    desc.pak_slot_count = 1;
    // desc.players is still 4 here, so this count does not follow the players.
    EXPECT_EQ(zel_pak_slot_count(context().get()), 1);
}

TEST_F(FilesTest, BatterySaveImportAndClearKeepABackup) {
    const std::string save = write("game.sav", bytes_of("old save"));
    desc.battery_save_path = save.c_str();
    auto ctx = context();
    zel_save_file_import(ctx.get(), write("import.srm", bytes_of("new save")).c_str());
    EXPECT_EQ(file_text(save), "new save");
    EXPECT_EQ(file_text(save + ".bak"), "old save");

    // A failed write leaves the live save as it was.
    atomic_file_fail_at(ATOMIC_FAIL_WRITE);
    zel_save_file_import(ctx.get(), write("other.srm", bytes_of("other")).c_str());
    // The injected failure has to be switched off again, or it could also hit the writes that
    // follow.
    atomic_file_fail_at(ATOMIC_FAIL_NONE);
    EXPECT_EQ(file_text(save), "new save");
    zel_save_file_import(ctx.get(), file("missing.srm").c_str());
    EXPECT_EQ(file_text(save), "new save");

    // Clearing keeps the removed save as the backup, which replaces the older "old save" one.
    zel_save_file_clear(ctx.get());
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_EQ(file_text(save + ".bak"), "new save");
    zel_save_file_import(ctx.get(), file("import.srm").c_str()); // no save yet: no backup
    EXPECT_EQ(file_text(save), "new save");
    EXPECT_EQ(file_text(save + ".bak"), "new save");
}

TEST_F(FilesTest, GamePasswordsInTheBatterySave) {
    const std::string save = write("game.sav", Bytes(100, 0x33));
    desc.battery_save_path = save.c_str();
    desc.password_offset = 4000;
    auto ctx = context();
    EXPECT_STREQ(ctx->media.password, "");
    // One broken rule each: a digit 9, a digit 0, eleven digits, thirteen digits, a letter. The
    // accepted passwords in this test have twelve digits from 1 to 8.
    const char *refused[] = {"1234-5678-1239", "1234-5678-1230", "1234-5678-123", "1234 5678 12345",
                             "12a4-5678-1234"};
    for (const char *text : refused) {
        zel_save_game_password(ctx.get(), text);
        EXPECT_EQ(file_bytes(save).size(), 100u) << text;
    }
    zel_save_game_password(ctx.get(), " 1234-5678-8765\n");
    const Bytes bytes = file_bytes(save);
    // The record takes 22 bytes at offset 4000, so the 100-byte save grows to 4022; the checks
    // below show the old bytes kept and the gap filled with zeros.
    ASSERT_EQ(bytes.size(), 4022u);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 100, [](uint8_t b) { return b == 0x33; }));
    EXPECT_TRUE(std::all_of(bytes.begin() + 100, bytes.begin() + 4000, [](uint8_t b) { return b == 0; }));
    EXPECT_STREQ(ctx->media.password, "1234-5678-8765");
    EXPECT_STREQ(context()->media.password, "1234-5678-8765"); // read at start-up

    // A damaged record shows nothing.
    Bytes damaged = bytes;
    // Flips one bit in the last of the record's 22 bytes, which is enough for the whole password
    // to be rejected.
    damaged[4000 + 21] ^= 1;
    put_bytes(save, damaged);
    EXPECT_STREQ(context()->media.password, "");

    // A save shorter than the minimum grows to it.
    desc.password_offset = 0;
    // Zero selects the built-in minimum, 2048 bytes as checked below; the record alone would end
    // at byte 22.
    desc.password_min_size = 0;
    put_bytes(save, Bytes(10, 1));
    zel_save_game_password(context().get(), "888888888888");
    EXPECT_EQ(file_bytes(save).size(), 2048u);

    // Hosts without a record keep a text file.
    desc.battery_save_path = nullptr;
    const std::string text = file("password.txt");
    desc.password_text_path = text.c_str();
    auto texts = context();
    zel_save_game_password(texts.get(), "111122223333");
    // The digits were given without dashes; they are stored and shown in groups of four.
    EXPECT_EQ(file_text(text), "1111-2222-3333\n");
    EXPECT_STREQ(texts->media.password, "1111-2222-3333");
}
