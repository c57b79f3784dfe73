/*
 * Borrows the caller's strings for one blocking child process, then sorts the outcome in two
 * stages: first whether the process ran to its end, then its exit code.
 */
#include "prepare_tool/tool_runner.h"

#include "platform/error_text.h"
#include "platform/failure.h"
#include "platform/tool_process.h"
#include "prepare_tool/path_text.h"

void run_tool(const std::filesystem::path &program, const std::vector<std::string> &arguments,
              const std::filesystem::path &work_dir, const std::filesystem::path &log_path) {
    // These pointers borrow from `arguments`, which must stay unchanged until the call returns;
    // the program's path is passed separately, not as the first element.
    std::vector<const char *> argv;
    argv.reserve(arguments.size());
    for (const std::string &argument : arguments) argv.push_back(argument.c_str());

    ToolProcessResult result;
    // The paths go in the platform's native character type, wide on Windows, while the arguments
    // stay narrow.
    tool_process_run(program.c_str(), argv.data(), (int)argv.size(), work_dir.c_str(),
                     log_path.c_str(), &result);

    const std::string name = path_utf8(program.filename());
    // Each case but the first throws, so the exit code below is read only for a process that
    // ended.
    switch (result.status) {
    case TOOL_PROCESS_ENDED: break;
    case TOOL_PROCESS_LOG_FAILED:
        throw Failure(FAILURE_RUNTIME, "No se pudo crear el registro: " + path_utf8(log_path));
    case TOOL_PROCESS_TOO_LONG:
        throw Failure(FAILURE_RUNTIME, "La linea de comandos es demasiado larga.");
    case TOOL_PROCESS_START_FAILED: {
        char error[320];
        system_error_text(result.error, error, sizeof error);
        throw Failure(FAILURE_RUNTIME, "No se pudo iniciar " + name + ": " + error);
    }
    case TOOL_PROCESS_WAIT_FAILED:
        throw Failure(FAILURE_RUNTIME, "Fallo la espera de la herramienta: " + path_utf8(log_path));
    case TOOL_PROCESS_NO_RESULT:
        throw Failure(FAILURE_RUNTIME, "No se pudo consultar el resultado de la herramienta.");
    }
    // An exit code of 2, say, gives "<name> termino con codigo 2" plus the log's path.
    if (result.exit_code != 0)
        throw Failure(FAILURE_RUNTIME, name + " termino con codigo " +
                                           std::to_string(result.exit_code) +
                                           ". Registro: " + path_utf8(log_path));
}
