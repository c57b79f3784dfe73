// The preparation tool's one exception: a message for the user and the
// exit code the run ends with.
#pragma once

#include <exception>
#include <string>

enum FailureCode {
    FAILURE_RUNTIME = 1,   // a tool failed, a file could not be written
    FAILURE_BAD_INPUT = 2, // command line, kit, ROM or cache folder
};

class Failure : public std::exception {
  public:
    Failure(int code, std::string message) : code_(code), message_(std::move(message)) {}
    const char *what() const noexcept override { return message_.c_str(); }
    int code() const noexcept { return code_; }

  private:
    int code_;
    std::string message_;
};
