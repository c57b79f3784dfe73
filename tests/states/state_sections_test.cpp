// The named state-section registry's refusals, its full table and what a
// re-registration keeps.
#include <gtest/gtest.h>

#include <string>

#include "host/state_sections.h"

namespace {

int save_one(uint8_t *, uint32_t) {
    return 1;
}
int save_two(uint8_t *, uint32_t) {
    return 2;
}
bool load_one(const uint8_t *, uint32_t) {
    return true;
}
bool load_two(const uint8_t *, uint32_t) {
    return false;
}
bool check_one(const uint8_t *, uint32_t) {
    return true;
}

TEST(StateSections, NamesAndFunctionsThatAreRefused) {
    // A name may have 63 characters, which with its terminator makes 64 bytes; one more is
    // refused.
    const std::string longest(63, 'n'), too_long(64, 'n');
    EXPECT_EQ(state_register_section(nullptr, save_one, load_one), 0);
    EXPECT_EQ(state_register_section("", save_one, load_one), 0);
    EXPECT_EQ(state_register_section(too_long.c_str(), save_one, load_one), 0);
    EXPECT_EQ(state_register_section("x", nullptr, load_one), 0);
    EXPECT_EQ(state_register_section("x", save_one, nullptr), 0);
    // Rows left by earlier tests stay in the registry, so the counts below are relative to this
    // one. The new row gets the old count as its index.
    const int rows = state_section_count();
    EXPECT_EQ(state_register_section(longest.c_str(), save_one, load_one), 1);
    EXPECT_EQ(state_section_count(), rows + 1);
    EXPECT_EQ(state_section_name(rows), longest);
    EXPECT_EQ(state_section_name(rows + 1), nullptr);
    EXPECT_EQ(state_section_name(-1), nullptr);
    // Holds only while the registry has at most five rows, so this test must run before the one
    // that fills the table.
    EXPECT_EQ(state_section_save(5), nullptr);
    EXPECT_EQ(state_section_load_by_name("absent"), nullptr);
    EXPECT_EQ(state_section_load_by_name(longest.c_str()), &load_one);
}

TEST(StateSections, AChecksRowMustExistAndSurvivesReRegistration) {
    EXPECT_EQ(state_set_section_check("later", check_one), 0); // no row yet
    ASSERT_EQ(state_register_section("later", save_one, load_one), 1);
    const int row = state_section_count() - 1;
    EXPECT_EQ(state_section_check(row), nullptr); // appended without one
    EXPECT_EQ(state_set_section_check("later", nullptr), 0);
    EXPECT_EQ(state_set_section_check(nullptr, check_one), 0);
    EXPECT_EQ(state_set_section_check("Later", check_one), 0); // case counts
    EXPECT_EQ(state_set_section_check("later", check_one), 1);
    // The second registration replaces the save and load functions in place: the row count stays
    // the same, and so does the check set just above.
    ASSERT_EQ(state_register_section("later", save_two, load_two), 1);
    EXPECT_EQ(state_section_count(), row + 1);
    EXPECT_EQ(state_section_check(row), &check_one);
    EXPECT_EQ(state_section_save(row), &save_two);
    EXPECT_EQ(state_section_load(row), &load_two);
}

TEST(StateSections, AFullTableTakesNoNewNameButStillReplacesItsOwn) {
    // Starting at the current count makes the number in the name equal the row's index. With two
    // rows taken, the loop adds row.2 onwards, so row.31 sits at index 31, as the checks below
    // need.
    for (int i = state_section_count(); i < STATE_SECTION_ROWS; i++) {
        const std::string name = "row." + std::to_string(i);
        ASSERT_EQ(state_register_section(name.c_str(), save_one, load_one), 1) << name;
    }
    EXPECT_EQ(state_register_section("row.new", save_one, load_one), 0);
    EXPECT_EQ(state_section_count(), STATE_SECTION_ROWS);
    EXPECT_EQ(state_register_section("row.31", save_two, load_two), 1);
    EXPECT_EQ(state_section_save(31), &save_two);
    EXPECT_EQ(state_section_load_by_name("row.31"), &load_two);
}

} // namespace
