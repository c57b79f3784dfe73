// The records a ModProvider fills for the launcher's mod pieces: a file a
// mod feature needs, and an installed feature. Fixed layouts: the host
// fills them through the provider table.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct ModFileRequirement {
    char id[96];
    char display_name[128];
    char help[768];
    char path[1024];    // empty: none chosen
    char patterns[128]; // comma-separated
    char description[128];
    uint32_t required; // the feature needs this file
    uint32_t satisfied;
    char kind[32]; // "directory" or "folder" asks for a folder
    char state[32];
};
static_assert(offsetof(ModFileRequirement, patterns) == 2016);
static_assert(offsetof(ModFileRequirement, description) == 2144);
static_assert(offsetof(ModFileRequirement, required) == 2272);
static_assert(offsetof(ModFileRequirement, kind) == 2280);
static_assert(sizeof(ModFileRequirement) == 2344);

struct ModFeature {
    char feature_id[96];
    char package_id[96];
    char package_version[32];
    char package_name[128];
    char feature_name[128];
    char author[128];
    char author_links[1024];
    char description[2020];
    char source_label[128];
    char source_url[256];
    char group_name[96];
    char warning[256];
    int32_t enabled;
    int32_t option_count;
    int32_t warning_flag;
    int32_t camera_feature;
    int32_t badge_kind; // 0 none, 1 experimental, 2 developer
    int32_t restricted_marker;
};
static_assert(offsetof(ModFeature, package_id) == 96);
static_assert(offsetof(ModFeature, enabled) == 4388);
static_assert(offsetof(ModFeature, badge_kind) == 4404);
static_assert(sizeof(ModFeature) == 4412);
