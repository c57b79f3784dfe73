/*
 * Starts the preparation tool, then alternates between waiting one slice and polling the process
 * until it ends or a cancel arrives. In a windowed run the slice is spent in prepare_window_pump;
 * in a quiet run it is a plain sleep, and the cancel is a flag set by a signal handler. Window and
 * process sit in one guard object, so a throw from the loop still kills the group and closes the
 * window. Success is a plain return; failure and cancel leave as exceptions.
 */
#include "title/prepare_tool_runner.h"

#include <errno.h>
#include <signal.h>
#include <time.h>

#include <SDL.h>

#include "platform/failure.h"
#include "platform/tool_process.h"
#include "title/prepare_files.h"
#include "title/prepare_window.h"

namespace {

// The longest wait between two polls, so the tool's end or a cancel is noticed about a tenth of a
// second late.
constexpr int WAIT_SLICE_MS = 100;

const char *const start_failed = "No se pudo iniciar la preparacion del juego.";

// Quiet runs: the interrupt and terminate signals stand for the quit.
volatile sig_atomic_t quit_signalled;

// Only sets a flag, because very little else is allowed inside a signal handler; the wait loop
// reads it after each slice.
void note_quit(int) {
    quit_signalled = 1;
}

// Holds the handlers for one run and puts the former ones back on destruction, also after a throw.
// An inactive object changes nothing.
class QuitSignals {
  public:
    explicit QuitSignals(bool active) : active_(active) {
        if (!active_) return;
        // Cleared before the handlers go in, so a signal from an earlier run cannot cancel this
        // one.
        quit_signalled = 0;
        struct sigaction action = {};
        action.sa_handler = note_quit;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &old_int_);
        sigaction(SIGTERM, &action, &old_term_);
    }
    ~QuitSignals() {
        if (!active_) return;
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGTERM, &old_term_, nullptr);
    }
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

  private:
    bool active_;
    struct sigaction old_int_ = {}, old_term_ = {};
};

// Every way out kills and reaps the tool's group and closes the window.
struct RunGuard {
    PrepareWindow window = {};
    ToolProcess process = {-1, false, false, {}};
    ~RunGuard() {
        tool_process_kill_group(&process);
        prepare_window_close(&window);
    }
};

void sleep_slice(void) {
    // A signal ends the sleep early, which is what a quit should do.
    const struct timespec slice = {0, WAIT_SLICE_MS * 1000000L};
    // tv_nsec has to stay below one second, so in this form WAIT_SLICE_MS may not reach 1000.
    nanosleep(&slice, nullptr);
}

} // namespace

// Backslashes are counted, not written, until the next character gives them their meaning. Before
// a quote they are doubled and the quote gets one more; before anything else they go out
// unchanged. So a\"b becomes "a\\\"b".
std::string quote_argument(const std::string &text) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2, '\\');
            out += "\\\"";
        } else {
            out.append(backslashes, '\\');
            out += c;
        }
        backslashes = 0;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

void run_prepare_tool(SDL_Window *owner, bool quiet, const std::string &program_folder,
                      const std::string &rom_path, const std::string &preparation_folder,
                      const std::string &work_folder, const std::string &log_path) {
    RunGuard run;
    prepare_window_open(&run.window, owner, !quiet);
    QuitSignals signals(quiet);

    const std::string program = prepare_files::path_join(program_folder, "QuarlePrepare");
    const std::string command_line = quote_argument(program) + " --kit " +
                                     quote_argument(program_folder) + " --rom " +
                                     quote_argument(rom_path) + " --cache " +
                                     quote_argument(preparation_folder);
    // The string is only measured; the tool itself gets the argument array below. No log exists
    // yet, so this failure names none.
    if (command_line.size() > PREPARE_COMMAND_LINE_LIMIT)
        throw Failure(FAILURE_RUNTIME, "La ruta del juego es demasiado larga.");

    const char *const arguments[] = {"--kit", program_folder.c_str(), "--rom", rom_path.c_str(),
                                     "--cache", preparation_folder.c_str()};
    ToolProcessResult result;
    // The 6 is the number of entries in arguments and must change with them.
    if (!tool_process_start(program.c_str(), arguments, 6, work_folder.c_str(), log_path.c_str(),
                            true, &run.process, &result)) {
        switch (result.status) {
        case TOOL_PROCESS_LOG_FAILED:
            throw Failure(FAILURE_RUNTIME, "No se pudo crear el registro de preparacion.", log_path);
        case TOOL_PROCESS_TOO_LONG:
            throw Failure(FAILURE_RUNTIME, "La ruta del juego es demasiado larga.", log_path);
        default:
            throw Failure(FAILURE_RUNTIME,
                          start_failed + prepare_files::error_suffix(result.error), log_path);
        }
    }

    for (;;) {
        if (quiet)
            sleep_slice();
        else
            prepare_window_pump(&run.window, WAIT_SLICE_MS);
        // Tested before the poll, so a cancel wins when the tool ends in the same slice.
        const bool cancel = quiet ? quit_signalled != 0 : run.window.cancel_requested;
        if (cancel) {
            // One frame that says so, then the whole group goes.
            if (!quiet) prepare_window_pump(&run.window, 0);
            tool_process_kill_group(&run.process);
            const bool requeue = !quiet && run.window.quit_seen;
            prepare_window_close(&run.window);
            if (requeue) {
                SDL_Event quit = {};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            throw Cancelled();
        }
        if (!tool_process_poll(&run.process, &result)) continue;
        if (result.status == TOOL_PROCESS_WAIT_FAILED)
            throw Failure(FAILURE_RUNTIME, "Fallo la espera de la preparacion del juego.", log_path);
        if (result.status != TOOL_PROCESS_ENDED || result.exit_code != 0)
            throw Failure(FAILURE_RUNTIME,
                          "No se pudo preparar la ROM. Comprueba que el ZIP este completo e "
                          "intenta de nuevo.",
                          log_path);
        return;
    }
}
