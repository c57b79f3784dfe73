// System facts on Linux: uname, sysconf, /proc/cpuinfo and the DRM devices
// under /sys/class/drm.
#include "platform/system_info.h"

#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/utsname.h>
#include <unistd.h>

bool sysinfo_os(char *name, size_t capacity, unsigned long *major, unsigned long *minor,
                unsigned long *build) {
    struct utsname u;
    if (uname(&u) != 0) return false;
    snprintf(name, capacity, "%s", u.sysname);
    unsigned long parts[3] = {0, 0, 0};
    const char *p = u.release;
    for (int i = 0; i < 3; i++) {
        char *end;
        parts[i] = strtoul(p, &end, 10);
        if (end == p || *end != '.') break;
        p = end + 1;
    }
    *major = parts[0];
    *minor = parts[1];
    *build = parts[2];
    return true;
}

unsigned long sysinfo_processor_count(void) {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? (unsigned long)n : 1;
}

// The value of a "key : value" line of /proc/cpuinfo, without the line end.
static bool sysinfo_cpuinfo_value(const char *line, const char *key, const char **value) {
    size_t key_length = strlen(key);
    if (strncmp(line, key, key_length) != 0) return false;
    const char *colon = strchr(line + key_length, ':');
    if (!colon) return false;
    for (const char *q = line + key_length; q < colon; q++)
        if (*q != ' ' && *q != '\t') return false;
    *value = colon + 1;
    while (**value == ' ') (*value)++;
    return true;
}

bool sysinfo_cpu(char *model, size_t capacity, int *sse2) {
    FILE *f = fopen("/proc/cpuinfo", "r");
    if (!f) return false;
    char line[4096];
    bool have_model = false, have_flags = false;
    *sse2 = 0;
    model[0] = 0;
    while ((!have_model || !have_flags) && fgets(line, sizeof line, f)) {
        line[strcspn(line, "\n")] = 0;
        const char *value;
        if (!have_model && sysinfo_cpuinfo_value(line, "model name", &value)) {
            snprintf(model, capacity, "%s", value);
            have_model = true;
        } else if (!have_flags && sysinfo_cpuinfo_value(line, "flags", &value)) {
            char flags[4096];
            snprintf(flags, sizeof flags, " %s ", value);
            *sse2 = strstr(flags, " sse2 ") != nullptr;
            have_flags = true;
        }
    }
    fclose(f);
    return have_model && model[0];
}

// Reads the first line of a small sysfs file.
static bool sysinfo_read_line(const char *path, char *out, size_t capacity) {
    FILE *f = fopen(path, "r");
    if (!f) return false;
    bool ok = fgets(out, (int)capacity, f) != nullptr;
    fclose(f);
    if (ok) out[strcspn(out, "\n")] = 0;
    return ok;
}

bool sysinfo_display_adapter(int index, char *description, size_t capacity, unsigned long *flags) {
    char path[512], card[32];
    snprintf(card, sizeof card, "card%d", index);
    snprintf(path, sizeof path, "/sys/class/drm/%s/device/uevent", card);
    FILE *f = fopen(path, "r");
    if (!f) return false;
    char line[256], driver[128] = "unknown", pci[64] = "";
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\n")] = 0;
        if (strncmp(line, "DRIVER=", 7) == 0) snprintf(driver, sizeof driver, "%.100s", line + 7);
        if (strncmp(line, "PCI_ID=", 7) == 0) snprintf(pci, sizeof pci, "%.40s", line + 7);
    }
    fclose(f);
    snprintf(description, capacity, "%s%s%s", driver, pci[0] ? " " : "", pci);

    // The outputs of this card are the entries "cardN-<connector>".
    *flags = 0;
    DIR *d = opendir("/sys/class/drm");
    if (d) {
        size_t card_length = strlen(card);
        while (struct dirent *e = readdir(d)) {
            if (strncmp(e->d_name, card, card_length) != 0 || e->d_name[card_length] != '-')
                continue;
            char status[64];
            snprintf(path, sizeof path, "/sys/class/drm/%s/status", e->d_name);
            if (sysinfo_read_line(path, status, sizeof status) && strcmp(status, "connected") == 0)
                *flags |= 1;
        }
        closedir(d);
    }
    return true;
}

const void *sysinfo_module_base(void) {
    Dl_info info;
    if (dladdr((const void *)&sysinfo_module_base, &info) == 0) return nullptr;
    return info.dli_fbase;
}
