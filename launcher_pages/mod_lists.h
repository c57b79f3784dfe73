// What the Mods screen lists: the rules over the provider's restriction
// flag and a feature's restricted marker, the badges, the search, the
// feature order and the selection. Pure functions over the provider's
// records (fetched through the launcher's mod access layer), so the truth
// tables and orders are tested without drawing.
#pragma once

#include <string>
#include <vector>

#include "launcher/mod_records.h"

struct ModProvider;

// A feature's badge: kind 1 experimental, 2 developer (null for 0 and for
// kinds outside the table).
struct ModBadge {
    int kind;
    const char *short_label;
    const char *long_label;
    int colour; // palette role
    const char *explanation;
};
const ModBadge *zel_mod_badge(int kind);

// False for no feature; true when the marker is clear; with the marker
// set, false when the provider restricts such features, else the
// feature's enabled flag.
bool zel_mod_feature_is_listed(const ModProvider *provider, const ModFeature *feature);
// True when the provider lacks the feature operations, the id is empty or
// the restriction flag is clear; otherwise true when the package has a
// feature without the marker or no features at all.
bool zel_mod_package_can_remove(const ModProvider *provider, const char *package_id);
// Count, get, option get, set enabled and set option: the Features tab.
bool zel_mod_has_feature_operations(const ModProvider *provider);

// The search text matches the candidate as a substring, ASCII letters
// compared without case; an empty search matches everything.
bool zel_mod_search_matches(const std::string &candidate, const char *search);
// A feature's candidate: name, group, author, description, package name,
// package id, warning text and its badge's long label (translated).
std::string zel_mod_feature_candidate(const ModFeature &feature);
// A package's candidate: its texts.
std::string zel_mod_package_candidate(const ModPackage &package);
// A package option matches on its label and its section.
bool zel_mod_option_matches(const ModOption &option, const char *search);

// The group a feature is listed under ("General" for none).
std::string zel_mod_group_of(const ModFeature &feature);

struct ModFeatureEntry {
    int index; // for get_feature
    ModFeature feature;
};
// Every feature whose get succeeds, that is listed and matches the search,
// ordered by group, feature name, package id and feature id (byte order,
// stable). `total` receives the provider's feature count.
std::vector<ModFeatureEntry> zel_mod_listed_features(const ModProvider *provider,
                                                     const char *search, int *total);
void zel_mod_sort_features(std::vector<ModFeatureEntry> *entries);

struct ModPackageEntry {
    int index; // for get_package
    ModPackage package;
    bool own_match; // the package's own texts match the search (else an option did)
};
// Every package whose get succeeds and whose removal rule holds, matching
// the search on its texts or on one of its options, in the provider's order.
std::vector<ModPackageEntry> zel_mod_listed_packages(const ModProvider *provider,
                                                     const char *search, int *total);

// The selection after a change of list: clamped to 0..count-1, then the
// first listed index when it is not among the listed ones (unchanged when
// nothing is listed).
int zel_mod_clamp_selection(int selected, int count, const std::vector<int> &listed);
