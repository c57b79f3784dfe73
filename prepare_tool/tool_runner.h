// Runs one of the kit's programs silently with its output in a log of its
// own, and turns every way it can fail into a Failure with code 1.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Returns when `program` has ended with exit code 0. The log must not exist
// yet; it stays on disk in every case and the failure messages name it.
void run_tool(const std::filesystem::path &program, const std::vector<std::string> &arguments,
              const std::filesystem::path &work_dir, const std::filesystem::path &log_path);
