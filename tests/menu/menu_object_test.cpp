// The generic menu object on a descriptor of the test's own, with every
// callback recorded: sections from paths, navigation, the value steps,
// confirmations, toasts and what captures the input.
#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "host/runtime_menu_object.h"

namespace {

// One global instance links the C-style callbacks, which ignore their context pointer, to the test
// bodies. Both maps are read with operator[], so an item no test has touched reads as value 0 and
// as not disabled.
struct Recorder {
    std::map<std::string, int> values;
    std::map<std::string, bool> disabled;
    std::vector<std::string> activated, set;
    bool refuse_sets = false;
    int changed = 0, opened = 0, closed = 0;
};
Recorder rec;

// Reading an id for the first time also inserts it with 0, so items need no set-up before the menu
// asks for them.
bool get_value(void *, const RuntimeMenuItem *item, int *out) {
    *out = rec.values[item->id];
    return true;
}
// A refusal returns before anything is recorded, so both the stored value and the list of sets
// stay as they were.
bool set_value(void *, const RuntimeMenuItem *item, int value) {
    if (rec.refuse_sets) return false;
    rec.values[item->id] = value;
    rec.set.push_back(item->id);
    return true;
}
int activate(void *, const RuntimeMenuItem *item) {
    rec.activated.push_back(item->id);
    return 1;
}
// The map holds the opposite of the answer. A missing id gives false there and therefore counts as
// enabled.
bool enabled(void *, const RuntimeMenuItem *item) {
    return !rec.disabled[item->id];
}
void changed(void *) {
    rec.changed++;
}
void open_changed(void *, bool open) {
    (open ? rec.opened : rec.closed)++;
}
// The same text serves every item. The text entry test expects to find it in the menu's edit
// buffer.
bool get_text(void *, const RuntimeMenuItem *, char *buffer, size_t size) {
    snprintf(buffer, size, "Quarle");
    return true;
}
// Three different values let a test tell which slot of the picker's triple it is reading; the
// third one, 0x778899, is checked later.
bool get_colours(void *, const RuntimeMenuItem *, uint32_t out[3]) {
    out[0] = 0x112233;
    out[1] = 0x445566;
    out[2] = 0x778899;
    return true;
}
bool set_colours(void *, const RuntimeMenuItem *, const uint32_t[3]) {
    return true;
}

// The id fills the third field as well as the first. The last three fields are the choice labels,
// their count and their values, which stay empty unless a test sets them afterwards. The
// initialiser is positional, so it has to follow the field order of RuntimeMenuItem.
RuntimeMenuItem item(const char *id, const char *section, int kind, int minimum = 0,
                     int maximum = 1, int step = 1) {
    return {id, section, id, "", kind, minimum, maximum, step, nullptr, 0, nullptr};
}

// Each test calls make() once its items are ready, then drives the menu through nav() and reads
// the result from the menu's fields, sections(), rows() and the recorder.
class MenuObject : public ::testing::Test {
  protected:
    // The recorder outlives each fixture, so it is replaced here to keep values, refusals and
    // counts from leaking into the next test.
    void SetUp() override { rec = Recorder(); }
    // This runs after the test body has returned, so anything the items point to has to live
    // longer than the body's locals.
    void TearDown() override { runtime_menu_destroy_object(menu); }
    RuntimeMenu *make(std::vector<RuntimeMenuItem> items, uint32_t capabilities = 0,
                      uint32_t navigation = MENU_NAV_SKIP_DISABLED) {
        // The descriptor takes a bare pointer to the items, so they move into a member that stays
        // alive as long as the fixture does, instead of dying with the parameter.
        host_items = std::move(items);
        RuntimeMenuDescriptor d = {};
        d.title = "Test";
        // Another positional list: two slots are left null, and the colour callbacks must stay in
        // the last two places.
        d.callbacks = {get_value, set_value, activate, enabled, changed, open_changed,
                       get_text, nullptr,   nullptr,  get_colours, set_colours};
        d.platform = "nes";
        d.navigation_flags = navigation;
        d.capabilities = capabilities;
        d.host_items = host_items.data();
        d.host_item_count = host_items.size();
        menu = runtime_menu_from_descriptor(&d);
        return menu;
    }
    std::vector<std::string> sections() {
        std::vector<std::string> names;
        for (size_t s = 0; s < menu->section_count; s++) names.push_back(menu->sections[s]);
        return names;
    }
    // Lists what the current page shows, in order. A row without an item is a sub-section and
    // appears in square brackets, so "[Sub]" can't be mistaken for an item's id.
    std::vector<std::string> rows() {
        std::vector<std::string> names;
        for (int r = 0; r < runtime_menu_row_count(menu); r++) {
            RuntimeMenuRow row;
            runtime_menu_row(menu, r, &row);
            names.push_back(row.item ? row.item->id : std::string("[") + row.subsection + "]");
        }
        return names;
    }
    // Drops the return value; tests that care about it call runtime_menu_navigate themselves.
    void nav(int code, bool repeat = false) { runtime_menu_navigate(menu, code, true, repeat); }
    std::vector<RuntimeMenuItem> host_items;
    RuntimeMenu *menu = nullptr;
};

TEST_F(MenuObject, MalformedPathsNeverShow) {
    // "b", "c" and "d" have a leading, a doubled and a trailing slash, and none of them turns up
    // in the lists below. "f" has an empty path instead of a malformed one.
    make({item("a", "Main", 0), item("b", "/Main", 0), item("c", "Main//Sub", 0),
          item("d", "Main/", 0), item("e", "Main/Sub", 0), item("f", "", 0),
          item("g", "Main/Sub/Deep", 0), item("h", "Main/Sub", 0)});
    EXPECT_EQ(sections(), (std::vector<std::string>{"Main", "Settings"}));
    ASSERT_TRUE(runtime_menu_open_section(menu, "Main"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "[Sub]"})) << "one row per sub-section";
    ASSERT_TRUE(runtime_menu_enter_subsection(menu, "Sub"));
    // "[Deep]" stands between "e" and "h", where the item "g" that brings it in was declared, so
    // sub-sections are not gathered at one end.
    EXPECT_EQ(rows(), (std::vector<std::string>{"e", "[Deep]", "h"}));
    char crumb[64];
    runtime_menu_breadcrumb(menu, crumb, sizeof crumb);
    EXPECT_STREQ(crumb, "Main > Sub");
    EXPECT_FALSE(runtime_menu_open_section(menu, "main")) << "exact names only";
}

TEST_F(MenuObject, OpeningAndGoingBack) {
    make({item("a", "Only", 0), item("b", "Only/Sub", 0)});
    EXPECT_EQ(runtime_menu_navigate(menu, RUNTIME_NAV_DOWN, true, false), 0) << "closed";
    EXPECT_EQ(runtime_menu_navigate(menu, RUNTIME_NAV_TOGGLE, true, true), 0) << "repeat opens nothing";
    nav(RUNTIME_NAV_TOGGLE);
    EXPECT_TRUE(runtime_menu_is_open(menu));
    EXPECT_EQ(rec.opened, 1);
    // Opening lands on the list of sections, not inside the first one, hence the separate accept
    // that follows.
    EXPECT_FALSE(menu->in_section);
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_TRUE(menu->in_section);
    // Moves from "a" at row 0 to "[Sub]" at row 1. That 1 is the selection expected back after
    // leaving the sub-section.
    nav(RUNTIME_NAV_DOWN);
    nav(RUNTIME_NAV_ACCEPT); // into "Sub"
    EXPECT_EQ(menu->depth, 1);
    nav(RUNTIME_NAV_BACK);
    EXPECT_EQ(menu->depth, 0);
    EXPECT_EQ(menu->selected, 1) << "the stacked row comes back";
    nav(RUNTIME_NAV_BACK);
    EXPECT_FALSE(menu->in_section) << "the root of the only section leaves to the section list";
    EXPECT_TRUE(runtime_menu_is_open(menu));
    nav(RUNTIME_NAV_BACK);
    EXPECT_FALSE(runtime_menu_is_open(menu));
    EXPECT_EQ(rec.closed, 1);
}

TEST_F(MenuObject, ChoicesAndSliders) {
    // Static because the items keep pointers to these arrays and the menu is destroyed only in
    // TearDown, after the body's locals are gone.
    static const int32_t values[] = {30, 60, 120, 180};
    static const char *const labels[] = {"30", "60", "120", "180"};
    // The range 30 to 180 also admits numbers that are not in the list, such as the 75 used below.
    RuntimeMenuItem fps = item("fps", "S", MENU_ITEM_CHOICE, 30, 180);
    fps.choice_labels = labels;
    fps.choice_count = 4;
    fps.choice_values = values;
    // With no labels or values given, the choices are the range itself: 2, 3 and 4.
    RuntimeMenuItem plain = item("plain", "S", MENU_ITEM_CHOICE, 2, 4);
    RuntimeMenuItem zero_step = item("zero", "S", MENU_ITEM_SLIDER, 0, 10, 0);
    RuntimeMenuItem negative_step = item("negative", "S", MENU_ITEM_SLIDER, 0, 10, -3);
    make({fps, plain, zero_step, negative_step});
    runtime_menu_open_section(menu, "S");
    // For a value outside the list, both results match a start at index 0: one step right gives
    // index 1, which is 60, and one step left wraps to index 3, which is 180.
    struct Case {
        int row, start, code, expected;
    } cases[] = {
        {0, 75, RUNTIME_NAV_RIGHT, 60},   // not among the values: the second entry
        {0, 75, RUNTIME_NAV_LEFT, 180},   // ... or the last
        {0, 180, RUNTIME_NAV_RIGHT, 30},  // wraps
        {0, 30, RUNTIME_NAV_LEFT, 180},
        {1, 4, RUNTIME_NAV_RIGHT, 2},     // minimum + index, wrapping
        {1, 2, RUNTIME_NAV_LEFT, 4},
        {1, 9, RUNTIME_NAV_RIGHT, 4},     // far outside: 2 + (9 - 2 + 1) mod 3
        {2, 5, RUNTIME_NAV_RIGHT, 6},     // step 0 acts as 1
        {3, 5, RUNTIME_NAV_LEFT, 4},      // so does a negative step
        {3, 10, RUNTIME_NAV_RIGHT, 10},   // clamped: no change
        {2, 5, RUNTIME_NAV_ACCEPT, 6},    // accept steps forward
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " from " << c.start);
        // Selecting the row directly keeps each case independent of where the previous one ended.
        menu->selected = c.row;
        RuntimeMenuRow row;
        runtime_menu_row(menu, c.row, &row);
        // Writes straight to the recorder, past set_value, so preparing a case does not count as a
        // change.
        rec.values[row.item->id] = c.start;
        const int writes = rec.changed;
        nav(c.code);
        EXPECT_EQ(rec.values[row.item->id], c.expected);
        // The count runs on across the cases, so only the difference matters. The slider already
        // at 10 is the one case that must report no change.
        EXPECT_EQ(rec.changed - writes, c.expected == c.start ? 0 : 1);
    }
}

TEST_F(MenuObject, RefusedValueLeavesTheToast) {
    make({item("t", "S", MENU_ITEM_TOGGLE)});
    runtime_menu_open_section(menu, "S");
    // An unusual text and length make it plain below that neither was replaced or restarted.
    runtime_menu_show_toast(menu, "Earlier", 50);
    rec.refuse_sets = true;
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_STREQ(menu->toast, "Earlier");
    EXPECT_EQ(menu->toast_frames, 50u);
    EXPECT_EQ(rec.changed, 0);
    rec.refuse_sets = false;
    // Sets are accepted again by now, so the value can stay 0 only because the key is a repeat.
    nav(RUNTIME_NAV_ACCEPT, true);
    EXPECT_EQ(rec.values["t"], 0) << "a toggle ignores repeats";
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_EQ(rec.values["t"], 1);
    EXPECT_STREQ(menu->toast, "Saved");
    EXPECT_EQ(menu->toast_frames, 90u);
}

TEST_F(MenuObject, ConfirmationNeedsASecondAcceptWithin180Frames) {
    // The capability bit makes the menu add its own "system.quit" row, which lands in the same
    // section as "x" and ahead of it.
    make({item("x", "Sistema", MENU_ITEM_TOGGLE)}, 1u << MENU_CAP_QUIT);
    ASSERT_TRUE(runtime_menu_open_section(menu, "Sistema"));
    ASSERT_EQ(rows(), (std::vector<std::string>{"system.quit", "x"}));
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_TRUE(rec.activated.empty());
    EXPECT_STREQ(menu->toast, "Press again to quit");
    // One frame of the question is left after 179 of its 180, so the next accept still confirms.
    runtime_menu_tick_toast(menu, 179);
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_EQ(rec.activated, (std::vector<std::string>{"system.quit"}));
    EXPECT_STREQ(menu->toast, "Done");

    nav(RUNTIME_NAV_ACCEPT); // asks again
    runtime_menu_tick_toast(menu, 180);
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_EQ(rec.activated.size(), 1u) << "the toast ran out: only asks again";
    // The accept just before has asked again, so a question is pending when this toast replaces
    // it. The next accept then finds nothing to confirm.
    runtime_menu_show_toast(menu, "Other", 90);
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_EQ(rec.activated.size(), 1u) << "another toast clears the pending confirmation";
    runtime_menu_close(menu);
    EXPECT_EQ(menu->toast[0], 0) << "closing drops the question";
}

TEST_F(MenuObject, DisabledRowsAreSkippedInAtMostOneTurn) {
    make({item("a", "S", 0), item("b", "S", 0), item("c", "S", 0), item("d", "S", 0)});
    // With rows 1 and 2 disabled, one step down from row 0 has to land on row 3.
    rec.disabled["b"] = rec.disabled["c"] = true;
    runtime_menu_open_section(menu, "S");
    EXPECT_EQ(menu->selected, 0);
    nav(RUNTIME_NAV_DOWN);
    EXPECT_EQ(menu->selected, 3);
    nav(RUNTIME_NAV_DOWN);
    EXPECT_EQ(menu->selected, 0) << "wraps";
    // Now all four rows are disabled. The search upwards must end after one turn instead of
    // looping for ever.
    rec.disabled["a"] = rec.disabled["d"] = true;
    nav(RUNTIME_NAV_UP);
    EXPECT_EQ(menu->selected, 0) << "nothing selectable: stays after one turn";
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_TRUE(rec.set.empty()) << "a disabled row does nothing";
}

TEST_F(MenuObject, DepthEightRefusesAnotherLevel) {
    // The path has nine levels below "R", one more than the menu will enter. Each page holds a
    // single row, so accept alone walks down.
    make({item("deep", "R/1/2/3/4/5/6/7/8/9", 0)});
    runtime_menu_open_section(menu, "R");
    for (int level = 1; level <= 8; level++) {
        nav(RUNTIME_NAV_ACCEPT);
        EXPECT_EQ(menu->depth, level);
    }
    // The ninth accept must change neither the depth nor the path, which still ends at "8".
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_EQ(menu->depth, 8);
    EXPECT_STREQ(menu->sub_path, "1/2/3/4/5/6/7/8");
}

TEST_F(MenuObject, ToastFractionCarries) {
    make({item("a", "S", 0)});
    runtime_menu_show_toast(menu, "Saved", 90);
    // Three halves make 1.5 frames: one whole frame comes off 90 and the half is kept. The next
    // half completes a second frame, giving 88.
    for (int i = 0; i < 3; i++) runtime_menu_tick_toast(menu, 0.5f);
    EXPECT_EQ(menu->toast_frames, 89u);
    runtime_menu_tick_toast(menu, 0.5f);
    EXPECT_EQ(menu->toast_frames, 88u);
    // Takes 87 whole frames from 88 and keeps 0.9. The 0.2 that follows brings this to 1.1, enough
    // to remove the last frame and clear the text.
    runtime_menu_tick_toast(menu, 87.9f);
    EXPECT_EQ(menu->toast_frames, 1u);
    runtime_menu_tick_toast(menu, 0.2f);
    EXPECT_EQ(menu->toast_frames, 0u);
    EXPECT_EQ(menu->toast[0], 0);
}

TEST_F(MenuObject, OnlyTextEntryAndPickersCaptureInput) {
    make({item("name", "S", MENU_ITEM_TEXT), item("colour", "S", MENU_ITEM_COLOUR, 0, 0xFFFFFF),
          item("shades", "S", MENU_ITEM_COLOUR_TRIPLE), item("t", "S", MENU_ITEM_TOGGLE)});
    runtime_menu_open_section(menu, "S");
    EXPECT_FALSE(runtime_menu_captures_input(menu));
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_TRUE(runtime_menu_captures_input(menu));
    EXPECT_STREQ(menu->edit, "Quarle");
    // Closing in the middle of an edit has to release the input as well, or the host would go on
    // sending keys to a menu that is gone.
    runtime_menu_close(menu);
    EXPECT_FALSE(runtime_menu_captures_input(menu));

    runtime_menu_open_section(menu, "S");
    nav(RUNTIME_NAV_DOWN);
    // The picker reads its starting colour through get_value, so this number should appear in the
    // first slot of the triple.
    rec.values["colour"] = 0x123456;
    nav(RUNTIME_NAV_RIGHT);
    EXPECT_FALSE(runtime_menu_captures_input(menu)) << "only accept opens a picker";
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_TRUE(runtime_menu_captures_input(menu));
    EXPECT_EQ(menu->picker.triple[0], 0x123456u);
    EXPECT_TRUE(menu->picker.input_held);
    // Ends the picker by its flag, without going through its keys, so that navigation reaches the
    // rows again.
    menu->picker.open = false;

    nav(RUNTIME_NAV_DOWN);
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_TRUE(runtime_menu_captures_input(menu));
    EXPECT_EQ(menu->picker.triple[2], 0x778899u);
    EXPECT_EQ(menu->picker.focus_row, 0);
    menu->picker.open = false;

    nav(RUNTIME_NAV_DOWN);
    nav(RUNTIME_NAV_ACCEPT);
    EXPECT_FALSE(runtime_menu_captures_input(menu)) << "a toggle does not";
    // 0x1000000 is one more than 0xFFFFFF, the largest colour and the maximum this item was given.
    EXPECT_FALSE(runtime_menu_set_colour(menu, &menu->items[1], 0x1000000)) << "above 24 bits";
}

TEST_F(MenuObject, GenericItemsOfTheCapabilityBits) {
    // Three bits produce four items. Their order is the menu's own: the display items come before
    // the volume, although the volume bit is written first here.
    make({}, 1u << MENU_CAP_AUDIO_VOLUME | 1u << MENU_CAP_FULLSCREEN | 1u << MENU_CAP_MENU_LOOK);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->item_count, 4u) << "bit 19 gives two";
    EXPECT_STREQ(menu->items[0].id, "display.fullscreen");
    EXPECT_STREQ(menu->items[0].choice_labels[1], "Sin bordes") << "the nes labels";
    EXPECT_STREQ(menu->items[1].id, "display.menu_dim");
    EXPECT_STREQ(menu->items[2].id, "display.menu_opacity");
    EXPECT_STREQ(menu->items[3].id, "audio.volume");
    EXPECT_EQ(sections(), (std::vector<std::string>{"Pantalla", "Display", "Audio"}));
    // make() overwrites the pointer, so the first menu is destroyed beforehand. Clearing the
    // pointer keeps TearDown from destroying it a second time.
    runtime_menu_destroy_object(menu);
    menu = nullptr;
    EXPECT_EQ(make({}), nullptr) << "no items, no menu";
}

} // namespace
