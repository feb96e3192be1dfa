// Plain TCP connections to a server on loopback, for tests and measurements that need to
// choose every byte on the wire (hostile requests, slow senders, idle crowds) and the
// source address (127.0.0.0/8 is all on loopback, so 127.0.1.x act as other clients).
//
// Answers are read as a client reads them: the status line and headers up to the empty
// line, then Content-Length bytes of body (none for a HEAD), or up to the close. Every wait
// is bounded by the timeout given.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct RawAnswer {
  int Status = 0;
  std::string Head;  // the status line and the headers, as sent
  std::string Body;

  // The value of the first header of that name (any case), "" when there is none.
  std::string Header(std::string_view name) const {
    size_t at = Head.find("\r\n");
    while (at != std::string::npos && at + 2 < Head.size()) {
      const size_t end = Head.find("\r\n", at + 2);
      const std::string_view line = std::string_view(Head).substr(
          at + 2, (end == std::string::npos ? Head.size() : end) - at - 2);
      const size_t colon = line.find(':');
      if (colon != std::string_view::npos && colon == name.size() &&
          std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
            return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
          })) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        return std::string(value);
      }
      at = end;
    }
    return "";
  }
};

class RawConnection {
 public:
  using Ms = std::chrono::milliseconds;

  // Connects from source (an address on loopback) to 127.0.0.1:port. Null when the
  // connection cannot be made within timeout.
  static std::unique_ptr<RawConnection> Open(int port, const std::string& source = "127.0.0.1",
                                             Ms timeout = Ms(3000)) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return nullptr;
    std::unique_ptr<RawConnection> c(new RawConnection(fd));
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
      return nullptr;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)
      return nullptr;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, int(timeout.count())) != 1) return nullptr;
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) return nullptr;
    return c;
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Sends all of bytes; false when the peer has closed or reset the connection, or when
  // they do not go out within timeout. What the peer answers meanwhile is kept for Read, so
  // that an answer sent before a close is not lost to the reset that follows it.
  bool Send(std::string_view bytes, Ms timeout = Ms(5000)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!bytes.empty()) {
      Drain();
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n > 0) {
        sent_ += size_t(n);
        bytes.remove_prefix(size_t(n));
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
      if (!Wait(POLLOUT | POLLIN, until)) return false;
    }
    return true;
  }
  // Bytes Send has handed to the system so far.
  size_t Sent() const { return sent_; }

  // Reads one answer. Null when none arrives in full within timeout, or the connection
  // ends first. head: the request was a HEAD (the answer has no body).
  std::optional<RawAnswer> Read(Ms timeout = Ms(5000), bool head = false) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
      if (!Fill(until)) return std::nullopt;
    RawAnswer a;
    a.Head = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    if (a.Head.rfind("HTTP/1.", 0) != 0 || a.Head.size() < 12) return std::nullopt;
    a.Status = std::atoi(a.Head.c_str() + 9);
    const std::string length = a.Header("Content-Length");
    if (head) return a;
    if (!length.empty()) {
      const size_t n = size_t(std::strtoull(length.c_str(), nullptr, 10));
      while (buffer_.size() < n)
        if (!Fill(until)) return std::nullopt;
      a.Body = buffer_.substr(0, n);
      buffer_.erase(0, n);
    } else {
      while (Fill(until)) {}
      if (!closed_) return std::nullopt;
      a.Body.swap(buffer_);
    }
    return a;
  }

  // Waits until the peer closes or resets the connection; false when it is still open
  // after timeout. What arrives meanwhile is kept for Read.
  bool WaitForClose(Ms timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!closed_)
      if (!Fill(until) && !closed_) return false;
    return true;
  }
  bool Closed() const { return closed_; }
  int Fd() const { return fd_; }

 private:
  explicit RawConnection(int fd) : fd_(fd) {}

  bool Wait(short events, std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<Ms>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, events, 0};
    return poll(&p, 1, int(left.count())) == 1;
  }
  // Keeps what has arrived, without waiting.
  void Drain() {
    char chunk[16384];
    while (!closed_) {
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n > 0) {
        buffer_.append(chunk, size_t(n));
      } else {
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
        return;
      }
    }
  }
  // Reads what has arrived; false at the end of the connection or of the time.
  bool Fill(std::chrono::steady_clock::time_point until) {
    if (closed_) return false;
    for (;;) {
      char chunk[16384];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n > 0) {
        buffer_.append(chunk, size_t(n));
        return true;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        closed_ = true;
        return false;
      }
      if (!Wait(POLLIN, until)) return false;
    }
  }

  int fd_;
  bool closed_ = false;
  size_t sent_ = 0;
  std::string buffer_;
};

// One GET (or HEAD) on a connection of its own, closed afterwards.
inline std::optional<RawAnswer> RawGet(int port, const std::string& target,
                                       const std::string& method = "GET",
                                       const std::string& source = "127.0.0.1",
                                       const std::string& headers = "",
                                       RawConnection::Ms timeout = RawConnection::Ms(10000)) {
  auto c = RawConnection::Open(port, source);
  if (!c) return std::nullopt;
  if (!c->Send(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
               "Connection: close\r\n\r\n"))
    return std::nullopt;
  return c->Read(timeout, method == "HEAD");
}
