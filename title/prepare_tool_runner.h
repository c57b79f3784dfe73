// Runs the kit's preparation tool for one preparation: QuarlePrepare --kit
// --rom --cache in a process group of its own with its output in the log,
// waited for while the progress window (or, in quiet runs, the interrupt and
// terminate signals) may cancel it. Whatever way this returns, nothing of
// the group is left running.
#pragma once

#include <string>

struct SDL_Window;

// Returns when the tool ended with exit code 0. Throws Failure 1 (carrying
// the log's path once the log exists) or Cancelled; after a cancel by
// SDL_QUIT, SDL_QUIT is queued again for the owner.
void run_prepare_tool(SDL_Window *owner, bool quiet, const std::string &program_folder,
                      const std::string &rom_path, const std::string &preparation_folder,
                      const std::string &work_folder, const std::string &log_path);

// The argument quoted by the rule of a Windows command line (the preparation
// tool's own rule): the command line's length is measured with it.
std::string quote_argument(const std::string &text);

// The longest command line the tool may be given.
enum { PREPARE_COMMAND_LINE_LIMIT = 32766 };
