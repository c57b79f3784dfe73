// The exceptions of the preparation flow, in the preparation tool and in the
// host's side of it: a failure carries the exit code a run ends with, a
// message for the player and, where a tool's log tells more, the log's path;
// a cancel by the player carries nothing.
#pragma once

#include <exception>
#include <string>

enum FailureCode {
    FAILURE_RUNTIME = 1,   // a tool failed, a file could not be written
    FAILURE_BAD_INPUT = 2, // command line, kit, ROM or cache folder
};

class Failure : public std::exception {
  public:
    Failure(int code, std::string message, std::string log_path = std::string())
        : code_(code), message_(std::move(message)), log_path_(std::move(log_path)) {}
    const char *what() const noexcept override { return message_.c_str(); }
    int code() const noexcept { return code_; }
    const std::string &message() const noexcept { return message_; }
    // Empty when no log belongs to the failure.
    const std::string &log_path() const noexcept { return log_path_; }

  private:
    int code_;
    std::string message_;
    std::string log_path_;
};

class Cancelled : public std::exception {
  public:
    const char *what() const noexcept override { return "cancelled"; }
};
