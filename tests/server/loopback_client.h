// A raw loopback client of the control server for the tests: real sockets
// on 127.0.0.1, requests sent as bytes, reply lines read with a time limit
// and each one parsed as JSON (a reply that is no JSON fails the test).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/common/monotonic_seconds.h"

// Members keep their order, so that tests can check it.
using Json = nlohmann::ordered_json;

// A port nobody listens on just now (the system's pick for port 0).
inline int free_loopback_port() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, (sockaddr *)&address, sizeof address) == 0 &&
        getsockname(s, (sockaddr *)&address, &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

class LoopbackClient {
  public:
    LoopbackClient() = default;
    LoopbackClient(const LoopbackClient &) = delete;
    LoopbackClient &operator=(const LoopbackClient &) = delete;
    ~LoopbackClient() { close_now(); }

    // Connects once; with receive_buffer > 0 the socket's receive buffer is
    // made that small first.
    bool connect_to(int port, int receive_buffer = 0) {
        close_now();
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        if (receive_buffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons((uint16_t)port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, (sockaddr *)&address, sizeof address) != 0) {
            close_now();
            return false;
        }
        return true;
    }
    // Tries for up to `seconds` (a program that is still starting).
    bool connect_retrying(int port, double seconds) {
        const double until = monotonic_seconds() + seconds;
        while (!connect_to(port)) {
            if (monotonic_seconds() > until) return false;
            usleep(20000);
        }
        return true;
    }
    bool send_text(const std::string &text) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += (size_t)n;
        }
        return true;
    }
    // The next line without its line feed; nothing when the time ran out or
    // the server closed (closed() tells which). `pump` runs between waits
    // (the server's poll, when it is in this process).
    std::optional<std::string> read_line(double seconds = 10,
                                         const std::function<void()> &pump = nullptr) {
        const double until = monotonic_seconds() + seconds;
        for (;;) {
            const size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            if (closed_ || fd_ < 0) return std::nullopt;
            if (pump) pump();
            const double left = until - monotonic_seconds();
            if (left <= 0) return std::nullopt;
            pollfd entry = {fd_, POLLIN, 0};
            const int wait_ms = pump ? 5 : (int)(left * 1000) + 1;
            if (poll(&entry, 1, wait_ms) <= 0) continue;
            char block[65536];
            const ssize_t n = recv(fd_, block, sizeof block, 0);
            if (n <= 0) {
                closed_ = true;
                continue;
            }
            pending_.append(block, (size_t)n);
        }
    }
    // The next reply, parsed; a line that is no JSON is a test failure.
    std::optional<Json> read_reply(double seconds = 10,
                                   const std::function<void()> &pump = nullptr) {
        const std::optional<std::string> line = read_line(seconds, pump);
        if (!line) return std::nullopt;
        Json reply = Json::parse(*line, nullptr, false);
        EXPECT_FALSE(reply.is_discarded()) << "no JSON: " << *line;
        last_line_ = *line;
        return reply;
    }
    // One request and its reply.
    Json ask(const std::string &request, const std::function<void()> &pump = nullptr,
             double seconds = 10) {
        if (!send_text(request + "\n")) return Json();
        std::optional<Json> reply = read_reply(seconds, pump);
        return reply ? *reply : Json();
    }
    const std::string &last_line() const { return last_line_; }
    bool closed() const { return closed_; }
    int fd() const { return fd_; }
    void close_now() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        closed_ = false;
        pending_.clear();
    }

  private:
    int fd_ = -1;
    bool closed_ = false;
    std::string pending_;
    std::string last_line_;
};

// The window frame counter, from "ping".
inline uint32_t frame_of(LoopbackClient &c) {
    const Json reply = c.ask(R"({"cmd":"ping"})");
    return reply.contains("frame") ? reply["frame"].get<uint32_t>() : 0;
}

// Until the window frame counter has moved on by `frames`.
inline void wait_frames(LoopbackClient &c, uint32_t frames) {
    const uint32_t until = frame_of(c) + frames;
    const double give_up = monotonic_seconds() + 30;
    while (frame_of(c) < until && monotonic_seconds() < give_up) usleep(1000);
}
