// The pad-binding store on real input.ini files: both new-file headers byte
// for byte, the format check and repair that rewrite a file keeping its
// foreign sections, value parsing, the edits and the store overflow.
#include <gtest/gtest.h>

#include <string>

#include "file_text.h"
#include "launcher/pad_binds.h"
#include "tests/common/temp_folder.h"

namespace {

// Covers the file only as far as the blank line before "[mapping]", so the test adds that heading
// and kPsxDefaultLines itself and can reuse the lines for other expected files. kN64NewFile holds
// a whole file instead.
const char kPsxHeader[] = "; Quenthral input mapping. PSX buttons are active when any listed\n"
                          "; source is pressed. Per-device overrides live in [mapping.<guid>].\n"
                          "; [gamepads] lists previously used pads (guid = display name).\n\n"
                          "[controller]\nenabled = true\ndevice = 0\ndeadzone = 3277\n\n";

// The psx actions with their defaults, in the 9-wide key column.
const char kPsxDefaultLines[] = R"(up        = dpup
down      = dpdown
left      = dpleft
right     = dpright
triangle  = y
circle    = b
cross     = a
square    = x
l1        = leftshoulder
l2        = lefttrigger
r1        = rightshoulder
r2        = righttrigger
l3        = leftstick
r3        = rightstick
start     = start
select    = back
ls_up     = lefty-
ls_down   = lefty+
ls_left   = leftx-
ls_right  = leftx+
rs_up     = righty-
rs_down   = righty+
rs_left   = rightx-
rs_right  = rightx+
)";

// The raw string closes with an empty line because a written mapping section ends in one. The byte
// escapes before it are the UTF-8 em dash, and any change in spacing or in the 11-wide key column
// fails the comparison.
const char kN64NewFile[] =
    "; cobbleton input mapping. An N64 input is active when its listed source is\n"
    "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL\n"
    "; joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "; Keyboard binds are NOT here \xE2\x80\x94 they stay in the runners' own input.cfg.\n\n"
    R"([mapping]
a           = a
b           = b
z           = lefttrigger+
start       = start
dpad_up     = dpup
dpad_down   = dpdown
dpad_left   = dpleft
dpad_right  = dpright
l           = leftshoulder
r           = rightshoulder
c_up        = righty-
c_down      = righty+
c_left      = rightx-
c_right     = rightx+
stick_up    = lefty-
stick_down  = lefty+
stick_left  = leftx-
stick_right = leftx+

)";

// Its last eight characters, "00007801", come back in the display name that is made up for a pad
// without a stored name.
const char kPadId[] = "030000005e0400008e02000000007801";

// Changes the first match only and hands the text back unchanged when there is none, so a misspelt
// `from` shows up as a failed file comparison and not as an error here.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The stores live outside the fixture and stay open between calls, so both hooks release them.
// Without that, a test would see bindings cached by the one before it, although its own temporary
// folder starts empty.
class PadStore : public ::testing::Test {
  protected:
    void SetUp() override { pad_binds_release_all(); }
    void TearDown() override { pad_binds_release_all(); }
    std::string path() { return (folder.path() / "input.ini").string(); }
    // The action is a position in the spec's table, in the order of the default lines above: for
    // psx 0 is up, 4 triangle, 6 cross and 16 ls_up. An empty id asks for the default mapping and
    // not for one pad's.
    std::string text(const PadBindSpec *spec, const char *id, int action) {
        char out[ZEL_PAD_VALUE_CHARS];
        pad_binds_binding_text(spec, path().c_str(), id, action, out, sizeof out);
        return out;
    }
    TempFolder folder;
};

TEST_F(PadStore, NewFilesGetTheSpecHeaderAndTheDefaultMapping) {
    pad_binds_open(pad_spec_psx(), path().c_str());
    EXPECT_EQ(file_text(path()), std::string(kPsxHeader) + "[mapping]\n" + kPsxDefaultLines + "\n");
    // Both the store in memory and the file have to go, since the n64 spec writes its header only
    // when it finds no file at this path.
    pad_binds_release_all();
    std::filesystem::remove(path());
    pad_binds_open(pad_spec_n64(), path().c_str());
    EXPECT_EQ(file_text(path()), kN64NewFile);
    // Opened again: current, nothing rewritten, the same defaults.
    auto stamp = std::filesystem::last_write_time(path()) - std::chrono::hours(1);
    // The time is set back an hour so that a rewrite would give a visibly newer stamp, even where
    // file times are coarse.
    std::filesystem::last_write_time(path(), stamp);
    pad_binds_reload(pad_spec_n64(), path().c_str());
    EXPECT_EQ(std::filesystem::last_write_time(path()), stamp);
    EXPECT_EQ(text(pad_spec_n64(), "", 2), "lefttrigger+");
}

TEST_F(PadStore, OldFormatIsRewrittenKeepingForeignSections) {
    // No "ls_" or "rs_" line: an older format, rewritten at the first open.
    put_file(path(), "; mine\n[controller]\nenabled = false\n\n[Mapping]\nup = dpup\n"
                     "cross = B, A\nsquare = disabled\nbogus = a\n[gamepads]\n"
                     "0300ABCD = Old Pad\n\n[other]\nx = 1\n");
    // Opening drops "bogus", reads "[Mapping]" in any case, and gives the pad known only from
    // [gamepads] a section of its own, with its id in lower case.
    pad_binds_open(pad_spec_psx(), path().c_str());
    // "B, A" keeps just the first source of the list, in lower case, hence b.
    std::string pad_lines = replaced(kPsxDefaultLines, "cross     = a", "cross     = b");
    // "disabled" becomes none in the default mapping only. The pad's new section is compared with
    // pad_lines, where square is still x, because a none in the defaults is not handed on to a
    // pad.
    std::string default_lines = replaced(pad_lines, "square    = x", "square    = none");
    EXPECT_EQ(file_text(path()), "; mine\n[controller]\nenabled = false\n[other]\nx = 1\n"
                                 "[gamepads]\n0300abcd = Old Pad\n\n[mapping]\n" +
                                     default_lines +
                                     "\n[mapping.0300abcd]\ndeadzone  = 10\nname_custom = 0\n" +
                                     pad_lines + "\n");
}

TEST_F(PadStore, RepairPutsASwappedDirectionBack) {
    // The ls_up line marks the format as current, so the rewrite checked below comes from the
    // repair alone. Here up and down both hold dpdown, and up gets its own dpup back.
    put_file(path(), "[mapping]\nls_up = lefty-\nup = dpdown\ndown = dpdown\n");
    pad_binds_open(pad_spec_psx(), path().c_str());
    EXPECT_EQ(text(pad_spec_psx(), "", 0), "dpup");
    EXPECT_NE(file_text(path()).find("up        = dpup\n"), std::string::npos);
    // A direction that another direction no longer holds stays as chosen.
    put_file(path(), "[mapping]\nls_up = lefty-\nup = dpdown\ndown = dpleft\nleft = x\n");
    // The store is already open, so the replaced file is read only because of this reload.
    pad_binds_reload(pad_spec_psx(), path().c_str());
    EXPECT_EQ(text(pad_spec_psx(), "", 0), "dpdown");
    // The narrow "up = dpdown" spacing proves that nothing was written, as a rewrite would pad the
    // keys to the 9-wide column.
    EXPECT_EQ(file_text(path()),
              "[mapping]\nls_up = lefty-\nup = dpdown\ndown = dpleft\nleft = x\n");
}

TEST_F(PadStore, PadSlotsNamesAndBindings) {
    const PadBindSpec *psx = pad_spec_psx();
    // The section mixes the awkward inputs: an id in mixed case, a deadzone above the limit, a
    // repeated name and a none binding.
    put_file(path(), "[mapping]\nls_up = lefty-\ncross = b\n"
                     "[mapping.AbC]\ndeadzone = 250\nname = First\nname = Second\nname_custom = 1\n"
                     "triangle = none\n");
    EXPECT_EQ(pad_binds_count(psx, path().c_str()), 1);
    // 250 is cut to the upper limit of 100, while a pad with no slot reports 10.
    EXPECT_EQ(pad_binds_deadzone(psx, path().c_str(), "abc"), 100);
    EXPECT_EQ(pad_binds_deadzone(psx, path().c_str(), "unknown"), 10);
    // Ids match in any case, and of two name lines the first one counts.
    EXPECT_STREQ(pad_binds_name(psx, path().c_str(), "ABC"), "First");
    EXPECT_TRUE(pad_binds_name_custom(psx, path().c_str(), "abc"));
    // The pad's own value, else the store's default, else the action table's.
    EXPECT_EQ(text(psx, "abc", 6), "b"); // the slot took the store default when claimed
    EXPECT_EQ(text(psx, "abc", 4), "y"); // "none" in the pad: the store's default
    EXPECT_EQ(text(psx, "zzz", 6), "b");
    // The psx table has 24 actions, 0 to 23, so 30 is out of range and gives a placeholder text.
    EXPECT_EQ(text(psx, "zzz", 30), "(unbound)");

    // The pad has no slot yet, so this first edit claims one. The last three arguments are the
    // kind of source, its index and its direction: 1, 3, 0 reads back as y, and 2, 1, -1 as
    // lefty-.
    pad_binds_set_binding(psx, path().c_str(), kPadId, 6, 1, 3, 0);
    EXPECT_EQ(text(psx, kPadId, 6), "y");
    pad_binds_set_binding(psx, path().c_str(), kPadId, 16, 2, 1, -1);
    EXPECT_EQ(text(psx, kPadId, 16), "lefty-");
    // Axis 9 has no name of its own, so the text falls back to "axis" plus the sign of the
    // direction.
    pad_binds_set_binding(psx, path().c_str(), kPadId, 17, 2, 9, 1);
    EXPECT_EQ(text(psx, kPadId, 17), "axis+");
    // A name replaces the stored one unless the user chose it; "Gamepad"
    // never does.
    pad_binds_save_name(psx, path().c_str(), kPadId, "Gamepad", 40);
    EXPECT_STREQ(pad_binds_name(psx, path().c_str(), kPadId), "");
    // The deadzone of 40 is stored even though the name passed with it was refused.
    EXPECT_EQ(pad_binds_deadzone(psx, path().c_str(), kPadId), 40);
    char id[ZEL_PAD_ID_CHARS], name[ZEL_PAD_NAME_CHARS];
    // Slots keep the order in which they were claimed: the pad from the file is 0 and the one
    // added by the edit is 1. An index equal to the count returns false.
    ASSERT_TRUE(pad_binds_at(psx, path().c_str(), 1, id, sizeof id, name, sizeof name));
    EXPECT_STREQ(id, kPadId);
    // The literal is split because the digits after \xA6 would otherwise be read as part of the
    // hex escape.
    EXPECT_STREQ(name, "Controller \xE2\x80\xA6"
                       "00007801");
    ASSERT_TRUE(pad_binds_at(psx, path().c_str(), 0, id, sizeof id, name, sizeof name));
    EXPECT_STREQ(name, "First");
    EXPECT_FALSE(pad_binds_at(psx, path().c_str(), 2, id, sizeof id, name, sizeof name));
    // The file marks this name as custom, so a live name cannot replace it. A deadzone of -1 means
    // no change, which is why the other pad still has 40 after the reload below.
    pad_binds_save_name(psx, path().c_str(), "abc", "Live name", -1);
    EXPECT_STREQ(pad_binds_name(psx, path().c_str(), "abc"), "First");
    pad_binds_save_name(psx, path().c_str(), kPadId, "Live name", -1);
    // An empty name is ignored and does not wipe the stored one.
    pad_binds_rename(psx, path().c_str(), kPadId, "");
    EXPECT_STREQ(pad_binds_name(psx, path().c_str(), kPadId), "Live name");
    // The line break is turned into a space. Written as it is, it would end the name line and
    // start a second [mapping] section in the file.
    pad_binds_rename(psx, path().c_str(), kPadId, "Mine\n[mapping]");

    // Everything survives the file: read back from scratch.
    pad_binds_release_all();
    EXPECT_EQ(pad_binds_count(psx, path().c_str()), 2);
    EXPECT_STREQ(pad_binds_name(psx, path().c_str(), kPadId), "Mine [mapping]");
    EXPECT_TRUE(pad_binds_name_custom(psx, path().c_str(), kPadId));
    EXPECT_EQ(text(psx, kPadId, 6), "y");
    EXPECT_EQ(text(psx, kPadId, 16), "lefty-");
    EXPECT_EQ(pad_binds_deadzone(psx, path().c_str(), kPadId), 40);

    // Reset goes back to the action table's a for cross, not to the b that the file's [mapping]
    // section sets.
    pad_binds_reset_mapping(psx, path().c_str(), kPadId);
    EXPECT_EQ(text(psx, kPadId, 6), "a");
    // Unlike in pad_binds_save_name, a negative deadzone here selects the default of 10 and does
    // not keep the stored 40.
    pad_binds_save_profile(psx, path().c_str(), kPadId, "", false, -5);
    EXPECT_FALSE(pad_binds_name_custom(psx, path().c_str(), kPadId));
    EXPECT_EQ(pad_binds_deadzone(psx, path().c_str(), kPadId), 10);
    pad_binds_forget(psx, path().c_str(), kPadId);
    EXPECT_EQ(pad_binds_count(psx, path().c_str()), 1);
    // The id must be gone from the whole file, from the [gamepads] list as well as from its
    // section heading.
    EXPECT_EQ(file_text(path()).find(kPadId), std::string::npos);
}

TEST_F(PadStore, FullPadTableRefusesNewIds) {
    const PadBindSpec *n64 = pad_spec_n64();
    // Ids pad0 to pad15 fill the 16 slots. The seventeenth is turned away and no earlier pad is
    // pushed out for it.
    for (int i = 0; i < 17; i++)
        pad_binds_save_name(n64, path().c_str(), ("pad" + std::to_string(i)).c_str(), "P", 5);
    EXPECT_EQ(pad_binds_count(n64, path().c_str()), 16);
    EXPECT_FALSE(pad_binds_known(n64, path().c_str(), "pad16"));
}

TEST_F(PadStore, AFifthSpecGetsNoStore) {
    // The copies have equal contents but different addresses, and each still gets its own store,
    // so a store belongs to the spec object and not to what the spec says.
    PadBindSpec extra[3] = {*pad_spec_psx(), *pad_spec_psx(), *pad_spec_psx()};
    EXPECT_NE(pad_binds_claim(pad_spec_psx()), nullptr);
    EXPECT_NE(pad_binds_claim(pad_spec_n64()), nullptr);
    EXPECT_NE(pad_binds_claim(&extra[0]), nullptr);
    EXPECT_NE(pad_binds_claim(&extra[1]), nullptr);
    EXPECT_EQ(pad_binds_claim(pad_spec_n64()), pad_binds_claim(pad_spec_n64()));
    testing::internal::CaptureStderr();
    // The psx and n64 specs and two copies have used up the four stores, so this claim returns
    // null and reports it on stderr.
    EXPECT_EQ(pad_binds_claim(&extra[2]), nullptr);
    std::string line = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can only match at the very start. The address that
    // follows differs from run to run, so the end of the line is checked separately.
    EXPECT_EQ(line.rfind("[pad_binds] no free store for spec 0x", 0), 0u) << line;
    EXPECT_NE(line.find(" \xE2\x80\x94 raise ZEL_PAD_MAX_STORES\n"), std::string::npos);
    // Every call with it does nothing.
    EXPECT_EQ(pad_binds_count(&extra[2], path().c_str()), 0);
    pad_binds_save_name(&extra[2], path().c_str(), kPadId, "x", 5);
    // Even the save leaves no file behind, because without a store there is nothing to write.
    EXPECT_FALSE(std::filesystem::exists(path()));
}

} // namespace
