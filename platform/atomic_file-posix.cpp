// The atomic replace on POSIX: exclusive temporary, write, fsync, close,
// rename over the target, then fsync the folder so the new name is on disk.
#include "platform/atomic_file.h"
#include "platform/fd_write.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static AtomicFailPoint atomic_fail_point = ATOMIC_FAIL_NONE;
static thread_local AtomicFailedStep atomic_failed_step = ATOMIC_STEP_NONE;

AtomicFailedStep atomic_file_failed_step(void) { return atomic_failed_step; }

void atomic_file_fail_at(AtomicFailPoint point) {
    atomic_fail_point = point;
}

static bool atomic_injected(AtomicFailPoint point) {
    if (atomic_fail_point != point) return false;
    errno = EIO;
    return true;
}

static bool atomic_write_all(int fd, const void *bytes, size_t size) {
    return !atomic_injected(ATOMIC_FAIL_WRITE) && fd_write_all(fd, bytes, size);
}

// The folder of `path` ("." when it has none), for the fsync after rename.
static void atomic_sync_folder(const char *path) {
    char folder[4096];
    const char *slash = strrchr(path, '/');
    if (!slash) {
        snprintf(folder, sizeof folder, ".");
    } else if (slash == path) {
        snprintf(folder, sizeof folder, "/");
    } else {
        int n = snprintf(folder, sizeof folder, "%.*s", (int)(slash - path), path);
        if (n < 0 || (size_t)n >= sizeof folder) return;
    }
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename has already happened: a folder that cannot be synced (some
    // file systems refuse) does not make the new content less current.
    (void)fsync(fd);
    close(fd);
}

bool atomic_replace_file(const char *target, const void *bytes, size_t size) {
    atomic_failed_step = ATOMIC_STEP_CREATE;
    if (!target || !target[0] || (!bytes && size > 0)) {
        errno = EINVAL;
        return false;
    }
    char temp[4096];
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100; attempt++) {
        int n =
            snprintf(temp, sizeof temp, "%s.tmp-%lu-%u", target, (unsigned long)getpid(), attempt);
        if (n < 0 || (size_t)n >= sizeof temp) {
            errno = ENAMETOOLONG;
            return false;
        }
        if (atomic_injected(ATOMIC_FAIL_CREATE)) return false;
        fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) break;
        if (errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    atomic_failed_step = ATOMIC_STEP_WRITE;
    bool ok = atomic_write_all(fd, bytes, size);
    if (ok) ok = !atomic_injected(ATOMIC_FAIL_SYNC) && fsync(fd) == 0;
    int saved = errno;
    bool closed = close(fd) == 0 && !atomic_injected(ATOMIC_FAIL_CLOSE);
    if (ok && !closed) saved = errno;
    ok = ok && closed;
    if (ok) {
        atomic_failed_step = ATOMIC_STEP_PUBLISH;
        ok = !atomic_injected(ATOMIC_FAIL_RENAME) && rename(temp, target) == 0;
        saved = errno;
    }
    if (!ok) {
        unlink(temp);
        errno = saved;
        return false;
    }
    atomic_failed_step = ATOMIC_STEP_NONE;
    atomic_sync_folder(target);
    return true;
}
