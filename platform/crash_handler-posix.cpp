// Fatal-signal handling on Linux. The handler and the dump thread avoid the
// C library's streams, formatting and heap (the crashing thread may hold
// their locks or have broken the heap): they format with the small writers
// below into fixed buffers and use only read, write, open, pread, poll and unlink.
#include "platform/crash_handler.h"
#include "platform/atomic_file.h"
#include "platform/fd_write.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

const int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const char *const crash_signal_names[] = {"SIGSEGV", "SIGBUS", "SIGILL", "SIGFPE", "SIGABRT"};
constexpr int crash_signal_count = 5;
constexpr int crash_wait_ms = 10000;
constexpr unsigned crash_stack_bytes = 2048; // top of the stack copied into the dump

// What the handler hands to the dump thread.
struct CrashRecord {
    int signal;
    int code;
    uintptr_t fault_address; // si_addr
    uintptr_t instruction;   // the interrupted instruction
    uintptr_t stack_pointer;
    long thread;
    bool have_registers;
    mcontext_t registers; // only the general registers are read from it
};

struct CrashHandlerState {
    bool running;
    int log_fd;
    char dump_path[4096];
    const CrashHeartbeat *heartbeat;
    int wake[2]; // handler -> dump thread
    int done[2]; // dump thread -> handler
    pthread_t thread;
    struct sigaction previous[crash_signal_count];
    stack_t previous_stack;
    bool stack_installed;
    int taken;          // 0 -> 1 by the first crash
    int stop_requested; // set at shutdown
    CrashRecord record;
};

CrashHandlerState crash;
alignas(16) unsigned char crash_alt_stack[128 * 1024];

// ---- signal-safe text ------------------------------------------------------

struct CrashText {
    char *buffer;
    size_t capacity;
    size_t length;
};

void text_char(CrashText *t, char c) {
    if (t->length + 1 < t->capacity) t->buffer[t->length++] = c;
    t->buffer[t->length] = 0;
}

void text_str(CrashText *t, const char *s) {
    while (*s) text_char(t, *s++);
}

void text_hex(CrashText *t, uint64_t v, int min_digits, bool upper) {
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char tmp[16];
    int n = 0;
    do {
        tmp[n++] = digits[v & 15];
        v >>= 4;
    } while (v && n < 16);
    while (n < min_digits && n < 16) tmp[n++] = '0';
    while (n) text_char(t, tmp[--n]);
}

void text_dec(CrashText *t, uint64_t v) {
    char tmp[20];
    int n = 0;
    do {
        tmp[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) text_char(t, tmp[--n]);
}

// As printf's %p prints it here: "(nil)" or 0x and lower-case digits.
void text_ptr(CrashText *t, uintptr_t v) {
    if (!v) {
        text_str(t, "(nil)");
        return;
    }
    text_str(t, "0x");
    text_hex(t, v, 1, false);
}

bool write_text(int fd, const CrashText *t) {
    return fd_write_all(fd, t->buffer, t->length);
}

// ---- the dump file ---------------------------------------------------------

const char *crash_signal_name(int sig) {
    for (int i = 0; i < crash_signal_count; i++)
        if (crash_signals[i] == sig) return crash_signal_names[i];
    return "signal";
}

void crash_fill_registers(const ucontext_t *uc, CrashRecord *r) {
    r->registers = uc->uc_mcontext;
    r->have_registers = true;
#if defined(__x86_64__)
    r->instruction = (uintptr_t)uc->uc_mcontext.gregs[REG_RIP];
    r->stack_pointer = (uintptr_t)uc->uc_mcontext.gregs[REG_RSP];
#elif defined(__aarch64__)
    r->instruction = (uintptr_t)uc->uc_mcontext.pc;
    r->stack_pointer = (uintptr_t)uc->uc_mcontext.sp;
#else
    r->instruction = r->fault_address;
    r->stack_pointer = 0;
#endif
}

bool dump_registers(int fd, const CrashRecord *r) {
    char line[128];
    CrashText t = {line, sizeof line, 0};
    if (!r->have_registers) {
        text_str(&t, "registers unavailable\n");
        return write_text(fd, &t);
    }
#if defined(__x86_64__)
    static const struct {
        const char *name;
        int index;
    } regs[] = {{"rip", REG_RIP}, {"rsp", REG_RSP},    {"rbp", REG_RBP}, {"rax", REG_RAX},
                {"rbx", REG_RBX}, {"rcx", REG_RCX},    {"rdx", REG_RDX}, {"rsi", REG_RSI},
                {"rdi", REG_RDI}, {"r8", REG_R8},      {"r9", REG_R9},   {"r10", REG_R10},
                {"r11", REG_R11}, {"r12", REG_R12},    {"r13", REG_R13}, {"r14", REG_R14},
                {"r15", REG_R15}, {"eflags", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO}};
    for (const auto &reg : regs) {
        t.length = 0;
        text_str(&t, reg.name);
        text_str(&t, "=0x");
        text_hex(&t, (uint64_t)r->registers.gregs[reg.index], 16, false);
        text_char(&t, '\n');
        if (!write_text(fd, &t)) return false;
    }
#elif defined(__aarch64__)
    for (int i = 0; i < 31; i++) {
        t.length = 0;
        text_char(&t, 'x');
        text_dec(&t, (uint64_t)i);
        text_str(&t, "=0x");
        text_hex(&t, r->registers.regs[i], 16, false);
        text_char(&t, '\n');
        if (!write_text(fd, &t)) return false;
    }
    t.length = 0;
    text_str(&t, "sp=0x");
    text_hex(&t, r->registers.sp, 16, false);
    text_str(&t, "\npc=0x");
    text_hex(&t, r->registers.pc, 16, false);
    text_str(&t, "\npstate=0x");
    text_hex(&t, r->registers.pstate, 16, false);
    text_char(&t, '\n');
    if (!write_text(fd, &t)) return false;
#else
    text_str(&t, "registers not decoded on this processor\n");
    if (!write_text(fd, &t)) return false;
#endif
    return true;
}

bool dump_copy_file(int fd, const char *path) {
    int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const char missing[] = "(unreadable)\n";
        return fd_write_all(fd, missing, sizeof missing - 1);
    }
    char block[4096];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (!fd_write_all(fd, block, (size_t)n)) {
            ok = false;
            break;
        }
    }
    close(in);
    return ok;
}

// The bytes from the stack pointer up, as lines of 16; lines that cannot be
// read (an overflowed stack points into its guard page) are left out.
bool dump_stack(int fd, uintptr_t sp) {
    char line[160];
    CrashText t = {line, sizeof line, 0};
    text_str(&t, "stack sp=");
    text_ptr(&t, sp);
    text_char(&t, '\n');
    if (!write_text(fd, &t)) return false;
    if (!sp) return true;
    int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (mem < 0) {
        t.length = 0;
        text_str(&t, "(stack unreadable)\n");
        return write_text(fd, &t);
    }
    bool ok = true;
    uintptr_t start = sp & ~(uintptr_t)15;
    for (uintptr_t at = start; at < start + crash_stack_bytes; at += 16) {
        unsigned char bytes[16];
        if (pread(mem, bytes, sizeof bytes, (off_t)at) != (ssize_t)sizeof bytes) continue;
        t.length = 0;
        text_hex(&t, at, 16, false);
        text_char(&t, ':');
        for (unsigned char b : bytes) {
            text_char(&t, ' ');
            text_hex(&t, b, 2, false);
        }
        text_char(&t, '\n');
        if (!write_text(fd, &t)) {
            ok = false;
            break;
        }
    }
    close(mem);
    return ok;
}

bool dump_write(int fd, const CrashRecord *r, const CrashHeartbeat *hb) {
    char head[512];
    CrashText t = {head, sizeof head, 0};
    text_str(&t, "velmorant crash dump\nsignal=");
    text_dec(&t, (uint64_t)r->signal);
    text_str(&t, " name=");
    text_str(&t, crash_signal_name(r->signal));
    text_str(&t, " code=");
    text_dec(&t, (uint64_t)(int64_t)r->code);
    text_str(&t, " fault_address=");
    text_ptr(&t, r->fault_address);
    text_str(&t, " instruction=");
    text_ptr(&t, r->instruction);
    text_str(&t, "\npid=");
    text_dec(&t, (uint64_t)getpid());
    text_str(&t, " thread=");
    text_dec(&t, (uint64_t)r->thread);
    if (hb) {
        text_str(&t, "\nheartbeat frame=");
        text_dec(&t, hb->frame);
        text_str(&t, " cycles=");
        text_dec(&t, hb->cycles);
        text_str(&t, " pc=");
        text_hex(&t, hb->pc, 4, true);
    }
    text_str(&t, "\n\n[registers]\n");
    if (!write_text(fd, &t) || !dump_registers(fd, r)) return false;
    const char maps[] = "\n[maps]\n";
    if (!fd_write_all(fd, maps, sizeof maps - 1) || !dump_copy_file(fd, "/proc/self/maps"))
        return false;
    const char stack[] = "\n[stack]\n";
    return fd_write_all(fd, stack, sizeof stack - 1) && dump_stack(fd, r->stack_pointer);
}

void *crash_dump_thread(void *) {
    char byte;
    while (read(crash.wake[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (!__atomic_load_n(&crash.stop_requested, __ATOMIC_ACQUIRE)) {
        int error = 0;
        int fd = open(crash.dump_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = errno;
        } else {
            errno = 0;
            if (!dump_write(fd, &crash.record, crash.heartbeat)) error = errno ? errno : EIO;
            if (fsync(fd) != 0 && !error) error = errno;
            if (close(fd) != 0 && !error) error = errno;
            // A dump that could not be written whole is not left behind.
            if (error) unlink(crash.dump_path);
        }
        // The field name is the log format's; its value is the system error.
        char line[128];
        CrashText t = {line, sizeof line, 0};
        text_str(&t, "[diagnostics] minidump=");
        text_str(&t, error ? "failed" : "written");
        text_str(&t, " win32_error=");
        text_dec(&t, (uint64_t)error);
        text_char(&t, '\n');
        write_text(crash.log_fd, &t);
        fsync(crash.log_fd);
    }
    byte = 1;
    fd_write_all(crash.done[1], &byte, 1);
    return nullptr;
}

// ---- the handler -----------------------------------------------------------

long crash_thread_id(void) {
    return (long)syscall(SYS_gettid);
}

// Ends the process with the signal's default action: the signal is blocked
// while its handler runs, so the raised one is taken as the handler returns
// (and a faulting instruction, run again, would fault again anyway).
void crash_default_action(int sig) {
    struct sigaction dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

void crash_signal_handler(int sig, siginfo_t *info, void *context) {
    int saved_errno = errno;
    int expected = 0;
    long tid = crash_thread_id();
    if (!__atomic_compare_exchange_n(&crash.taken, &expected, 1, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE)) {
        // A second crash writes nothing. On another thread it waits, so that
        // the first crash can finish its dump before the process ends.
        if (tid != __atomic_load_n(&crash.record.thread, __ATOMIC_ACQUIRE))
            poll(nullptr, 0, crash_wait_ms);
        crash_default_action(sig);
        errno = saved_errno;
        return;
    }
    // A save being written when the crash came is left as it was before;
    // its temporary goes with the process.
    if (const char *temporary = atomic_file_pending_temporary()) unlink(temporary);
    CrashRecord *r = &crash.record;
    r->signal = sig;
    r->code = info ? info->si_code : 0;
    r->fault_address = info ? (uintptr_t)info->si_addr : 0;
    r->instruction = r->fault_address;
    r->stack_pointer = 0;
    r->have_registers = false;
    if (context) crash_fill_registers((const ucontext_t *)context, r);
    __atomic_store_n(&r->thread, tid, __ATOMIC_RELEASE);

    const CrashHeartbeat *hb = crash.heartbeat;
    char line[256];
    CrashText t = {line, sizeof line, 0};
    text_str(&t, "[diagnostics] CRASH exception=0x");
    text_hex(&t, (uint64_t)(unsigned)sig, 8, true);
    text_str(&t, " address=");
    text_ptr(&t, r->instruction);
    text_str(&t, " thread=");
    text_dec(&t, (uint64_t)tid);
    text_str(&t, " frame=");
    text_dec(&t, hb ? hb->frame : 0);
    text_str(&t, " cycles=");
    text_dec(&t, hb ? hb->cycles : 0);
    text_str(&t, " pc=");
    text_hex(&t, hb ? hb->pc : 0, 4, true);
    text_char(&t, '\n');
    write_text(crash.log_fd, &t);
    fsync(crash.log_fd);

    char byte = 1;
    fd_write_all(crash.wake[1], &byte, 1);
    struct pollfd wait_done = {crash.done[0], POLLIN, 0};
    while (poll(&wait_done, 1, crash_wait_ms) < 0 && errno == EINTR) {
    }
    crash_default_action(sig);
    errno = saved_errno;
}

void crash_close_pipes(void) {
    int *fds[4] = {&crash.wake[0], &crash.wake[1], &crash.done[0], &crash.done[1]};
    for (int *fd : fds) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

} // namespace

bool crash_handler_running(void) {
    return crash.running;
}

bool crash_handler_start(int log_fd, const char *dump_path, const CrashHeartbeat *heartbeat) {
    if (crash.running) return true;
    if (log_fd < 0 || !dump_path) return false;
    int n = snprintf(crash.dump_path, sizeof crash.dump_path, "%s", dump_path);
    if (n < 0 || (size_t)n >= sizeof crash.dump_path) return false;
    crash.log_fd = log_fd;
    crash.heartbeat = heartbeat;
    crash.taken = 0;
    crash.stop_requested = 0;
    crash.record = CrashRecord{};
    crash.wake[0] = crash.wake[1] = crash.done[0] = crash.done[1] = -1;
    if (pipe2(crash.wake, O_CLOEXEC) != 0 || pipe2(crash.done, O_CLOEXEC) != 0) {
        crash_close_pipes();
        return false;
    }

    // The dump thread takes no asynchronous signals: they belong to the
    // program's other threads.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    int made = pthread_create(&crash.thread, nullptr, crash_dump_thread, nullptr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (made != 0) {
        crash_close_pipes();
        return false;
    }

    // An alternate stack on this thread, so that a stack overflow still
    // reaches the handler.
    stack_t ss;
    ss.ss_sp = crash_alt_stack;
    ss.ss_size = sizeof crash_alt_stack;
    ss.ss_flags = 0;
    crash.stack_installed = sigaltstack(&ss, &crash.previous_stack) == 0;

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = crash_signal_handler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < crash_signal_count; i++)
        sigaction(crash_signals[i], &sa, &crash.previous[i]);
    crash.running = true;
    return true;
}

void crash_handler_stop(void) {
    if (!crash.running) return;
    for (int i = 0; i < crash_signal_count; i++)
        sigaction(crash_signals[i], &crash.previous[i], nullptr);
    if (crash.stack_installed) {
        // Only the stack we installed is taken down again.
        stack_t now;
        if (sigaltstack(nullptr, &now) == 0 && now.ss_sp == crash_alt_stack)
            sigaltstack(&crash.previous_stack, nullptr);
        crash.stack_installed = false;
    }
    __atomic_store_n(&crash.stop_requested, 1, __ATOMIC_RELEASE);
    char byte = 1;
    fd_write_all(crash.wake[1], &byte, 1);
    pthread_join(crash.thread, nullptr);
    crash_close_pipes();
    crash.running = false;
}
