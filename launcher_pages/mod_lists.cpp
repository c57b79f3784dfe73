/*
 * Turns the provider's feature and package records into the rows the Mods screen shows. Each list
 * function fetches records by index, drops those the restriction rules hide, joins the texts of
 * the rest into one searchable string and keeps the records that match. Features are then sorted
 * by group, while packages stay in the provider's order. Nothing is stored between calls, so each
 * entry carries its provider index along with its record.
 */
#include "launcher_pages/mod_lists.h"

#include <string.h>

#include <algorithm>

#include "launcher/launcher_translate.h"
#include "launcher/mod_access.h"
#include "launcher/page_support.h"
#include "launcher/theme.h"

namespace {

// zel_mod_badge finds a row by its kind and not by its position, so rows may be reordered, but a
// second row with the same kind would never be returned.
const ModBadge kBadges[] = {
    {1, "EXP", "EXPERIMENTAL", THEME_WARNING,
     "Works, but has not been validated on this game. Expect rough edges, and turn it off if "
     "something looks wrong."},
    {2, "DEV", "DEVELOPER", THEME_ACCENT,
     "A work-in-progress instrument rather than a player feature. Released builds do not include "
     "it -- you are seeing it because this is a local build."},
};

// Bytes outside A to Z pass through unchanged, so accented letters in UTF-8 match only when their
// bytes are equal.
char fold(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// Candidate parts joined by line breaks, so a search never matches across
// two of them.
void join(std::string &out, const char *part) {
    out += part;
    out += '\n';
}

// Byte order puts upper case before lower case: "Zoom" (Z is 90) sorts before "apple" (a is 97).
int compare_text(const char *a, const char *b) { return strcmp(a, b); }

} // namespace

const ModBadge *zel_mod_badge(int kind) {
    for (const ModBadge &badge : kBadges)
        if (badge.kind == kind) return &badge;
    return nullptr;
}

bool zel_mod_feature_is_listed(const ModProvider *provider, const ModFeature *feature) {
    if (!feature) return false;
    if (!feature->restricted_marker) return true;
    if (provider && provider->restricts_badged) return false;
    return feature->enabled != 0;
}

bool zel_mod_has_feature_operations(const ModProvider *p) {
    return p && p->feature_count && p->get_feature && p->get_feature_option &&
           p->set_feature_enabled && p->set_feature_option;
}

bool zel_mod_package_can_remove(const ModProvider *provider, const char *package_id) {
    if (!zel_mod_has_feature_operations(provider) || !package_id || !package_id[0] ||
        !provider->restricts_badged)
        return true;
    // Tells a package without features from one whose features all carry the marker. A marked and
    // a clear feature give true at the clear one; marked features alone leave this set and give
    // false; no features leave it unset and give true. A record that cannot be fetched counts for
    // neither.
    bool any = false;
    int count = zel_mod_count(provider, &ModProvider::feature_count);
    for (int i = 0; i < count; i++) {
        ModFeature feature;
        if (!zel_mod_get(provider, &ModProvider::get_feature, &feature, i)) continue;
        if (strcmp(feature.package_id, package_id) != 0) continue;
        any = true;
        if (!feature.restricted_marker) return true;
    }
    return !any;
}

bool zel_mod_search_matches(const std::string &candidate, const char *search) {
    if (!search || !search[0]) return true;
    size_t n = strlen(search);
    if (n > candidate.size()) return false;
    // The last start tried is the size minus n. For "fog" in "Dense Fog" plus its line break, 10
    // bytes, that is 7, and the match is found at 6.
    for (size_t at = 0; at + n <= candidate.size(); at++) {
        size_t i = 0;
        while (i < n && fold(candidate[at + i]) == fold(search[i])) i++;
        if (i == n) return true;
    }
    return false;
}

std::string zel_mod_feature_candidate(const ModFeature &f) {
    std::string out;
    join(out, f.feature_name);
    join(out, f.group_name);
    join(out, f.author);
    join(out, f.description);
    join(out, f.package_name);
    join(out, f.package_id);
    join(out, f.warning);
    // Only the translated long label is searchable, not the short one. A kind without a badge adds
    // nothing.
    if (const ModBadge *badge = zel_mod_badge(f.badge_kind))
        join(out, launcher_translate(badge->long_label));
    return out;
}

std::string zel_mod_package_candidate(const ModPackage &p) {
    std::string out;
    for (const char *part : {p.name, p.version, p.author, p.description, p.source_label,
                             p.source_url, p.license, p.load_warning_text, p.id})
        join(out, part);
    for (const ModLink &link : p.author_links) join(out, link.name);
    return out;
}

bool zel_mod_option_matches(const ModOption &option, const char *search) {
    std::string candidate;
    join(candidate, option.label);
    join(candidate, option.section);
    return zel_mod_search_matches(candidate, search);
}

// The sort compares this result too, so ungrouped features mix with those whose group is really
// named "General".
std::string zel_mod_group_of(const ModFeature &feature) {
    return feature.group_name[0] ? feature.group_name : "General";
}

void zel_mod_sort_features(std::vector<ModFeatureEntry> *entries) {
    std::stable_sort(entries->begin(), entries->end(),
                     [](const ModFeatureEntry &a, const ModFeatureEntry &b) {
                         int c = zel_mod_group_of(a.feature).compare(zel_mod_group_of(b.feature));
                         // Each later key is consulted only while the earlier ones are equal, so
                         // the ids decide between features that share a group and a name.
                         if (!c) c = compare_text(a.feature.feature_name, b.feature.feature_name);
                         if (!c) c = compare_text(a.feature.package_id, b.feature.package_id);
                         if (!c) c = compare_text(a.feature.feature_id, b.feature.feature_id);
                         return c < 0;
                     });
}

std::vector<ModFeatureEntry> zel_mod_listed_features(const ModProvider *provider,
                                                     const char *search, int *total) {
    std::vector<ModFeatureEntry> out;
    int count = zel_mod_count(provider, &ModProvider::feature_count);
    // Taken before any filtering, so hidden, unmatched and unreadable records are counted as well.
    if (total) *total = count;
    for (int i = 0; i < count; i++) {
        ModFeatureEntry entry;
        // Sorting moves the entries, so the provider's index has to travel with the record.
        entry.index = i;
        if (!zel_mod_get(provider, &ModProvider::get_feature, &entry.feature, i)) continue;
        if (!zel_mod_feature_is_listed(provider, &entry.feature)) continue;
        if (!zel_mod_search_matches(zel_mod_feature_candidate(entry.feature), search)) continue;
        out.push_back(entry);
    }
    zel_mod_sort_features(&out);
    return out;
}

std::vector<ModPackageEntry> zel_mod_listed_packages(const ModProvider *provider,
                                                     const char *search, int *total) {
    std::vector<ModPackageEntry> out;
    int count = zel_mod_count(provider, &ModProvider::package_count);
    if (total) *total = count;
    for (int i = 0; i < count; i++) {
        ModPackageEntry entry;
        entry.index = i;
        if (!zel_mod_get(provider, &ModProvider::get_package, &entry.package, i)) continue;
        if (!zel_mod_package_can_remove(provider, entry.package.id)) continue;
        entry.own_match = zel_mod_search_matches(zel_mod_package_candidate(entry.package), search);
        bool matches = entry.own_match;
        int options = zel_mod_record_count(entry.package.option_count);
        // Options are fetched only when the package's own texts did not match. An empty search
        // matches those at once and reads no options.
        for (int o = 0; !matches && o < options; o++) {
            ModOption option;
            if (zel_mod_get(provider, &ModProvider::get_package_option, &option, entry.package.id,
                            o))
                matches = zel_mod_option_matches(option, search);
        }
        if (matches) out.push_back(entry);
    }
    return out;
}

int zel_mod_clamp_selection(int selected, int count, const std::vector<int> &listed) {
    // The upper bound goes first so that a count of 0 gives -1 and then 0. With count 5 and listed
    // {1, 3}, a selection of 7 becomes 4, is not listed and ends at 1, while 3 stays 3.
    if (selected >= count) selected = count - 1;
    if (selected < 0) selected = 0;
    if (listed.empty()) return selected;
    if (std::find(listed.begin(), listed.end(), selected) != listed.end()) return selected;
    return listed[0];
}
