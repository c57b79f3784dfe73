// What the Mods screen lists: the restriction rules, search, order and the
// selection, over the recording fake provider.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/mod_access.h"
#include "launcher/page_support.h"
#include "launcher_pages/mod_lists.h"
#include "tests/launcher_pages/fake_mod_provider.h"

TEST(ModLists, RestrictionRulesTruthTables) {
    struct ListedCase {
        bool marker, restricts, enabled, listed, restricted;
    };
    // Three rules are behind the rows. An unmarked feature is listed even when disabled. A marked
    // one is hidden while the provider restricts, even when enabled. A marked one under a provider
    // that does not restrict is listed only while enabled. Only the second rule makes it count as
    // restricted.
    const ListedCase listed[] = {
        {false, false, false, true, false}, {false, true, false, true, false},
        {true, true, true, false, true},    {true, false, true, true, false},
        {true, false, false, false, false},
    };
    for (const ListedCase &c : listed) {
        FakeModProvider fake;
        fake.restricts = c.restricts;
        ModProvider table = fake.table();
        ModFeature f{};
        f.restricted_marker = c.marker;
        f.enabled = c.enabled;
        EXPECT_EQ(zel_mod_feature_is_listed(&table, &f), c.listed)
            << c.marker << c.restricts << c.enabled;
        EXPECT_EQ(zel_mod_feature_is_restricted(&table, &f), c.restricted)
            << c.marker << c.restricts << c.enabled;
    }
    // Null arguments give false for both questions, so "not listed" does not imply "restricted".
    EXPECT_FALSE(zel_mod_feature_is_listed(nullptr, nullptr));
    EXPECT_FALSE(zel_mod_feature_is_restricted(nullptr, nullptr));

    // Removal: a package with only restricted features stays while the
    // provider restricts them.
    FakeModProvider fake;
    fake.add_package("only", "Only restricted", "1");
    fake.add_feature("only", "dev", "Dev tool", "", 2).feature.restricted_marker = 1;
    fake.add_package("mixed", "Mixed", "1");
    fake.add_feature("mixed", "dev", "Dev tool", "", 2).feature.restricted_marker = 1;
    fake.add_feature("mixed", "plain", "Plain");
    fake.add_package("empty", "No features", "1");
    struct RemoveCase {
        const char *package;
        bool restricts, can;
    };
    // One unrestricted feature is enough to make "mixed" removable, and a package without features
    // has nothing that could hold it back. "only" changes its answer with the provider's
    // restriction alone.
    const RemoveCase removes[] = {
        {"only", true, false}, {"only", false, true}, {"mixed", true, true},
        {"empty", true, true}, {"", true, true},
    };
    for (const RemoveCase &c : removes) {
        fake.restricts = c.restricts;
        ModProvider table = fake.table();
        EXPECT_EQ(zel_mod_package_can_remove(&table, c.package), c.can) << c.package;
    }
    fake.restricts = 1;
    // The same package under the same restriction becomes removable once the provider lacks
    // set_feature_option: the block applies only to providers that offer that function.
    ModProvider no_features = fake.without(FAKE_MOD_set_feature_option);
    EXPECT_TRUE(zel_mod_package_can_remove(&no_features, "only"));
}

TEST(ModLists, SearchSortAndSelection) {
    FakeModProvider fake;
    // "pkg.b" is added before "pkg.a" on purpose: features come out sorted, while packages keep
    // the provider's order, and the two results below differ only because of this.
    fake.add_package("pkg.b", "Beta pack", "2");
    fake.add_package("pkg.a", "Alpha pack", "1");
    fake.add_feature("pkg.b", "zoom", "Zoom", "Camera");
    fake.add_feature("pkg.a", "zoom", "Zoom", "Camera");
    fake.add_feature("pkg.a", "hud", "HUD", "");
    fake.add_feature("pkg.b", "probe", "Probe", "Tools", 2);
    fake.package("pkg.a")->options.push_back(
        FakeModProvider::option("o", "Volume", MOD_OPTION_INTEGER, "3", "Sound"));
    // The option was pushed straight into the fake's list, so the count in the package record has
    // to be raised by hand to match.
    fake.package("pkg.a")->package.option_count = 1;
    ModProvider table = fake.table();

    auto names = [&](const char *search) {
        std::string out;
        for (const ModFeatureEntry &e : zel_mod_listed_features(&table, search, nullptr))
            out += std::string(e.feature.package_id) + ":" + e.feature.feature_id + " ";
        return out;
    };
    // Group ("Camera" < "General" < "Tools"), name, package id.
    EXPECT_EQ(names(""), "pkg.a:zoom pkg.b:zoom pkg.a:hud pkg.b:probe ");
    // Neither the name "Probe" nor the group "Tools" contains the word. What sets this feature
    // apart is the trailing 2 given to add_feature, so the search also covers text derived from
    // that value.
    EXPECT_EQ(names("DEVELOPER"), "pkg.b:probe ");
    EXPECT_EQ(names("developer"), "pkg.b:probe ") << "ASCII case folds";
    EXPECT_EQ(names("alpha"), "pkg.a:zoom pkg.a:hud ") << "the package name is searched";
    // "Camera" ends in "mera" and "Zoom" begins with "zo". A search over fields joined by line
    // breaks would wrongly match here.
    EXPECT_EQ(names("mera\nzo"), "") << "no match across two fields";

    auto packages = [&](const char *search) {
        std::string out;
        // The plus marks a package that matched by itself; the minus marks one listed only because
        // something inside it, such as an option, matched.
        for (const ModPackageEntry &e : zel_mod_listed_packages(&table, search, nullptr))
            out += std::string(e.package.id) + (e.own_match ? "+ " : "- ");
        return out;
    };
    EXPECT_EQ(packages(""), "pkg.b+ pkg.a+ ");
    EXPECT_EQ(packages("sound"), "pkg.a- ") << "an option's section";
    EXPECT_EQ(packages("VOLUME"), "pkg.a- ") << "an option's label";
    EXPECT_EQ(packages("nothing"), "");

    // The arguments are the selection, the row count and the rows that may be selected. 9 is
    // limited to 2, which is allowed. -4 becomes 0, which is not, so it moves to 1. An empty list
    // sets no further limit, and with no rows the result is 0.
    EXPECT_EQ(zel_mod_clamp_selection(9, 3, {0, 2}), 2);
    EXPECT_EQ(zel_mod_clamp_selection(-4, 3, {1, 2}), 1);
    EXPECT_EQ(zel_mod_clamp_selection(1, 3, {}), 1);
    EXPECT_EQ(zel_mod_clamp_selection(1, 0, {}), 0);
}

TEST(ModLists, BadProviderRecordsAreSealedAndCountsBounded) {
    FakeModProvider fake;
    fake.add_package("p", "P", "1");
    fake.add_feature("p", "f", "F");
    fake.garbage_records = true;
    ModProvider table = fake.table();
    ModFeature f;
    ASSERT_TRUE(zel_mod_get(&table, &ModProvider::get_feature, &f, 0));
    // The text fills the field up to its last byte, which must hold the terminator. Without that
    // sealing, strlen would run past the array.
    EXPECT_EQ(strlen(f.description), sizeof f.description - 1);
    EXPECT_EQ(zel_mod_listed_features(&table, "", nullptr).size(), 1u);
    fake.garbage_records = false;

    int total = 0;
    // A negative count is read as zero, so no record is requested.
    fake.force(FAKE_MOD_feature_count, -3);
    EXPECT_TRUE(zel_mod_listed_features(&table, "", &total).empty());
    EXPECT_EQ(total, 0);
    // Only one feature really exists, so every get after index 0 fails. The total reports the
    // limited count and not the number of entries returned.
    fake.force(FAKE_MOD_feature_count, 100000);
    zel_mod_listed_features(&table, "", &total);
    EXPECT_EQ(total, ZEL_MOD_COUNT_LIMIT) << "read as 4096; the failing gets are skipped";
    fake.unforce(FAKE_MOD_feature_count);

    fake.error = "boom";
    std::string copied = zel_mod_last_error(&table);
    // This call is made only for its side effect on the provider's error text; its result does not
    // matter.
    zel_mod_count(&table, &ModProvider::package_count);
    EXPECT_EQ(copied, "boom") << "copied before the next call overwrote it";
    fake.error.clear();
    // With no error text from the provider, a general message is used, so the user is not shown a
    // blank one.
    EXPECT_EQ(zel_mod_error_text(&table), "The mod operation failed.");
}
