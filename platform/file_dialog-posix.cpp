/*
 * Builds an argument list for zenity, runs it as a child whose standard output is a pipe, and
 * turns its exit status and captured text into the results the header lists. The three choosers
 * and the warning box first check for a display and the program, then go through run_dialog, which
 * blocks until the child ends. The choosers hand its status to answer_of, which also empties the
 * caller's buffer when no path was chosen.
 */
#include "platform/file_dialog.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char **environ;

namespace {

const char kProgram[] = "zenity";

// Tries each folder in turn without changing the environment's string: "/opt/bin::/usr/bin" gives
// /opt/bin/zenity, ./zenity, then /usr/bin/zenity.
bool on_path(const char *name) {
    const char *path = getenv("PATH");
    const char *folders = path && *path ? path : "/usr/bin:/bin";
    for (const char *start = folders;;) {
        const char *end = strchr(start, ':');
        size_t length = end ? (size_t)(end - start) : strlen(start);
        char candidate[4096];
        // An empty entry is the working folder.
        int n = length ? snprintf(candidate, sizeof candidate, "%.*s/%s", (int)length, start, name)
                       : snprintf(candidate, sizeof candidate, "./%s", name);
        // A candidate that did not fit is skipped, since a cut path would name some other file.
        if (n > 0 && (size_t)n < sizeof candidate && access(candidate, X_OK) == 0) return true;
        // Tested after the access check, because the last entry has no colon behind it and must
        // still be tried.
        if (!end) return false;
        start = end + 1;
    }
}

bool has_display() {
    const char *x = getenv("DISPLAY");
    const char *wayland = getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// "*.nes" as a glob that ignores case: "*.[nN][eE][sS]". Other characters
// stay as they are.
std::string caseless_glob(const char *pattern) {
    std::string out;
    for (const char *p = pattern; *p; p++) {
        // The ctype functions are undefined for negative values, which a plain char can hold for
        // bytes above 127.
        unsigned char c = (unsigned char)*p;
        if (isalpha(c)) {
            out += '[';
            out += (char)tolower(c);
            out += (char)toupper(c);
            out += ']';
        } else {
            out += (char)c;
        }
    }
    return out;
}

// zenity's filter argument: "NAME | GLOB GLOB ...". The name may not hold
// the separator, and a glob may not hold a blank or the separator.
std::string filter_argument(const char *const *patterns, int count, const char *description) {
    std::string name = description && *description ? description : "";
    for (char &c : name)
        if (c == '|') c = '/';
    std::string globs;
    for (int i = 0; i < count; i++) {
        const char *p = patterns[i];
        // An unusable pattern is dropped, not escaped. When none is left the result is empty and
        // the caller adds no filter.
        if (!p || !*p || strpbrk(p, "| \t")) continue;
        if (!globs.empty()) globs += ' ';
        globs += caseless_glob(p);
    }
    if (globs.empty()) return "";
    // Without a description the globs are their own label: "*.nes" gives "*.[nN][eE][sS] |
    // *.[nN][eE][sS]".
    if (name.empty()) name = globs;
    return "--file-filter=" + name + " | " + globs;
}

// Runs zenity with the arguments; its standard output (up to `size` - 1
// bytes, the last line ending removed) goes to `out`. The exit status, or
// -1 when it did not run or was killed.
int run_dialog(const std::vector<std::string> &arguments, char *out, size_t size) {
    if (out && size) out[0] = 0;
    int fds[2];
    // Close-on-exec drops both pipe ends in the child; the copy that adddup2 puts on descriptor 1
    // does not carry the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (null_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, null_fd, 0);
        posix_spawn_file_actions_adddup2(&actions, null_fd, 2);
    }
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(kProgram));
    // These pointers borrow from `arguments`, which must stay unchanged until the spawn has
    // returned.
    for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    int error = posix_spawnp(&child, kProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the read loop: while it is open, read never reports
    // the end and the loop would hang after the child has exited.
    close(fds[1]);
    if (null_fd >= 0) close(null_fd);
    if (error != 0) {
        close(fds[0]);
        return -1;
    }
    std::string answer;
    char buffer[4096];
    // Drained before waitpid, because a child that fills the pipe would block on its write while
    // the parent waited for its exit.
    for (;;) {
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        answer.append(buffer, (size_t)got);
    }
    close(fds[0]);
    int status = 0;
    pid_t waited;
    // Reaps the child, so that no zombie stays behind; a signal only restarts the wait.
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child || !WIFEXITED(status)) return -1;
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    if (out && size) {
        // One byte is kept for the terminator: a size of 16 takes at most 15 bytes of the answer.
        size_t n = answer.size() < size - 1 ? answer.size() : size - 1;
        memcpy(out, answer.data(), n);
        out[n] = 0;
    }
    return WEXITSTATUS(status);
}

// zenity's exits: 0 with a path chosen, 1 cancelled; anything else means
// the dialog did not work.
int answer_of(int status, char *out, size_t size) {
    if (!out || !size) return -1;
    // An empty answer counts as a cancel, so a result of 1 comes with a non-empty path.
    if (status == 0) return out[0] ? 1 : 0;
    if (status == 1) {
        out[0] = 0;
        return 0;
    }
    // Whatever a failed run printed is not left behind as if it were a path.
    out[0] = 0;
    return -1;
}

int file_dialog(const char *title, const char *const *patterns, int count, const char *description,
                bool save, char *out, size_t size) {
    if (!out || !size) return -1;
    out[0] = 0;
    if (!file_dialog_available()) return -1;
    std::vector<std::string> arguments = {"--file-selection"};
    if (save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    }
    // Option and value share one argument, so blanks or leading dashes in the title stay part of
    // its text.
    if (title && *title) arguments.push_back(std::string("--title=") + title);
    if (patterns && count > 0) {
        std::string filter = filter_argument(patterns, count, description);
        if (!filter.empty()) arguments.push_back(filter);
    }
    return answer_of(run_dialog(arguments, out, size), out, size);
}

} // namespace

// Looked up anew on every call, so a change to the environment takes effect at the next dialog.
bool file_dialog_available() {
    return has_display() && on_path(kProgram);
}

int file_dialog_open(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size) {
    return file_dialog(title, patterns, count, description, false, out, size);
}

int file_dialog_save(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size) {
    return file_dialog(title, patterns, count, description, true, out, size);
}

int file_dialog_folder(const char *title, char *out, size_t size) {
    if (!out || !size) return -1;
    out[0] = 0;
    if (!file_dialog_available()) return -1;
    std::vector<std::string> arguments = {"--file-selection", "--directory"};
    if (title && *title) arguments.push_back(std::string("--title=") + title);
    return answer_of(run_dialog(arguments, out, size), out, size);
}

bool file_dialog_warning(const char *title, const char *text) {
    if (!file_dialog_available()) return false;
    // Without markup, characters such as < and & in the text are shown as they are.
    std::vector<std::string> arguments = {"--warning", "--no-markup"};
    if (title && *title) arguments.push_back(std::string("--title=") + title);
    arguments.push_back(std::string("--text=") + (text ? text : ""));
    char ignored[16];
    int status = run_dialog(arguments, ignored, sizeof ignored);
    // zenity may also exit with 1 when the box is closed without its button; the player has seen
    // it either way.
    return status == 0 || status == 1;
}
