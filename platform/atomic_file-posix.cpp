// The atomic replace on POSIX: exclusive temporary, write, fsync, close,
// rename over the target, then fsync the folder so the new name is on disk,
// and last the temporaries that killed runs left behind.
#include "platform/atomic_file.h"
#include "platform/atomic_file_seam.h"
#include "platform/fd_write.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum { ATOMIC_PATH_CHARS = 4096, ATOMIC_LINK_HOPS = 40, ATOMIC_ATTEMPTS = 100 };

AtomicFailPoint atomic_fail_point = ATOMIC_FAIL_NONE;
thread_local AtomicFailedStep atomic_failed_step = ATOMIC_STEP_NONE;
void (*atomic_hook)(AtomicFailPoint) = nullptr;

// The temporary in progress, for the crash path: the flag is raised only
// once the path is complete, and lowered before the path changes again.
char atomic_pending_path[ATOMIC_PATH_CHARS];
volatile sig_atomic_t atomic_pending_on = 0;

// The test seam's view of each step; true when the step is to fail.
bool atomic_step_fails(AtomicFailPoint point) {
    if (atomic_hook) atomic_hook(point);
    if (atomic_fail_point != point) return false;
    errno = EIO;
    return true;
}

bool atomic_write_all(int fd, const void *bytes, size_t size) {
    return !atomic_step_fails(ATOMIC_FAIL_WRITE) && fd_write_all(fd, bytes, size);
}

// Splits `path` into its folder ("." when it has none) and its last part.
bool atomic_split(const char *path, char *folder, size_t capacity, const char **name) {
    const char *slash = strrchr(path, '/');
    int n;
    if (!slash)
        n = snprintf(folder, capacity, ".");
    else if (slash == path)
        n = snprintf(folder, capacity, "/");
    else
        n = snprintf(folder, capacity, "%.*s", (int)(slash - path), path);
    *name = slash ? slash + 1 : path;
    return n > 0 && (size_t)n < capacity;
}

// Follows symbolic links from `target` to the file they lead to (which need
// not exist yet): the replace renames over that file, so the links stay.
bool atomic_resolve_links(const char *target, char *out, size_t capacity) {
    if ((size_t)snprintf(out, capacity, "%s", target) >= capacity) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (int hop = 0; hop < ATOMIC_LINK_HOPS; hop++) {
        struct stat info;
        if (lstat(out, &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char link[ATOMIC_PATH_CHARS];
        const ssize_t n = readlink(out, link, sizeof link - 1);
        if (n < 0) return false;
        if ((size_t)n >= sizeof link - 1) {
            errno = ENAMETOOLONG;
            return false;
        }
        link[n] = 0;
        char next[ATOMIC_PATH_CHARS];
        int written;
        const char *slash = strrchr(out, '/');
        if (link[0] == '/' || !slash)
            written = snprintf(next, sizeof next, "%s", link);
        else
            written = snprintf(next, sizeof next, "%.*s/%s", (int)(slash - out), out, link);
        if (written < 0 || (size_t)written >= sizeof next || (size_t)written >= capacity) {
            errno = ENAMETOOLONG;
            return false;
        }
        memcpy(out, next, (size_t)written + 1);
    }
    errno = ELOOP;
    return false;
}

// The mode the new file takes: an existing target's permission bits, or -1
// for a new file. False (errno set) when the target must not be replaced.
bool atomic_target_mode(const char *path, int *mode) {
    *mode = -1;
    struct stat info;
    if (stat(path, &info) != 0) return errno == ENOENT;
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // A file made read-only stays as it is, also for a user whose rights
    // would let the rename go through (the folder's rights decide that).
    if ((info.st_mode & 0222) == 0 || access(path, W_OK) != 0) {
        errno = EACCES;
        return false;
    }
    *mode = (int)(info.st_mode & 07777);
    return true;
}

void atomic_sync_folder(const char *folder) {
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename has already happened: a folder that cannot be synced (some
    // file systems refuse) does not make the new content less current.
    (void)fsync(fd);
    close(fd);
}

// Whether `name` is "<base>.tmp-<pid>-<attempt>"; *pid is the process.
bool atomic_temporary_of(const char *name, const char *base, size_t base_length, long *pid) {
    if (strncmp(name, base, base_length) != 0 || strncmp(name + base_length, ".tmp-", 5) != 0)
        return false;
    const char *p = name + base_length + 5;
    long value = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; p++, digits++) {
        if (digits == 9) return false; // no process id is that long
        value = value * 10 + (*p - '0');
    }
    if (digits == 0 || *p++ != '-' || *p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') p++;
    if (*p != 0) return false;
    *pid = value;
    return true;
}

// Removes the temporaries of `base` that no running process writes: those of
// processes that are gone (killed mid-write) and any of this process's own
// id (left by an earlier process that had the same id). A live process's
// temporary may be a replace in progress and stays.
void atomic_remove_stale(const char *folder, const char *base) {
    DIR *dir = opendir(folder);
    if (!dir) return;
    const size_t base_length = strlen(base);
    const long self = (long)getpid();
    while (struct dirent *entry = readdir(dir)) {
        long pid;
        if (!atomic_temporary_of(entry->d_name, base, base_length, &pid)) continue;
        const bool gone = pid != self && pid > 0 && kill((pid_t)pid, 0) != 0 && errno == ESRCH;
        if (pid != self && !gone) continue;
        struct stat info;
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

void atomic_forget_temporary(void) {
    atomic_pending_on = 0;
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
}

} // namespace

void atomic_file_fail_at(AtomicFailPoint point) {
    atomic_fail_point = point;
}

void atomic_file_step_hook(void (*hook)(AtomicFailPoint step)) {
    atomic_hook = hook;
}

AtomicFailedStep atomic_file_failed_step(void) { return atomic_failed_step; }

const char *atomic_file_pending_temporary(void) {
    return atomic_pending_on ? atomic_pending_path : nullptr;
}

bool atomic_replace_file(const char *target, const void *bytes, size_t size) {
    atomic_failed_step = ATOMIC_STEP_CREATE;
    if (!target || !target[0] || (!bytes && size > 0)) {
        errno = EINVAL;
        return false;
    }
    char path[ATOMIC_PATH_CHARS], folder[ATOMIC_PATH_CHARS];
    const char *base = nullptr;
    int mode = -1;
    if (!atomic_resolve_links(target, path, sizeof path) ||
        !atomic_split(path, folder, sizeof folder, &base) || !atomic_target_mode(path, &mode))
        return false;

    char temp[ATOMIC_PATH_CHARS];
    int fd = -1;
    for (unsigned attempt = 0; attempt < ATOMIC_ATTEMPTS; attempt++) {
        int n =
            snprintf(temp, sizeof temp, "%s.tmp-%lu-%u", path, (unsigned long)getpid(), attempt);
        if (n < 0 || (size_t)n >= sizeof temp) {
            errno = ENAMETOOLONG;
            return false;
        }
        if (atomic_step_fails(ATOMIC_FAIL_CREATE)) return false;
        fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode >= 0 ? 0600 : 0644);
        if (fd >= 0) break;
        if (errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    memcpy(atomic_pending_path, temp, strlen(temp) + 1);
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
    atomic_pending_on = 1;

    // An existing file's bits are set before any byte is written, so the
    // temporary is never more open than the file it replaces.
    atomic_failed_step = ATOMIC_STEP_WRITE;
    bool ok = mode < 0 || fchmod(fd, (mode_t)mode) == 0;
    ok = ok && atomic_write_all(fd, bytes, size);
    if (ok) ok = !atomic_step_fails(ATOMIC_FAIL_SYNC) && fsync(fd) == 0;
    int saved = errno;
    bool closed = close(fd) == 0 && !atomic_step_fails(ATOMIC_FAIL_CLOSE);
    if (ok && !closed) saved = errno;
    ok = ok && closed;
    if (ok) {
        atomic_failed_step = ATOMIC_STEP_PUBLISH;
        ok = !atomic_step_fails(ATOMIC_FAIL_RENAME) && rename(temp, path) == 0;
        saved = errno;
    }
    if (!ok) {
        unlink(temp);
        atomic_forget_temporary();
        errno = saved;
        return false;
    }
    atomic_failed_step = ATOMIC_STEP_NONE;
    atomic_forget_temporary();
    atomic_sync_folder(folder);
    atomic_remove_stale(folder, base);
    return true;
}
