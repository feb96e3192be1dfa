// korvane-scores: the world-table server.
//
// It answers the game's two requests and shows the table:
//   GET /cgi/version.pl?version&prg=Korvane        a fresh one-time token, as the fifth of
//                                                   the "|"-separated fields of the answer
//   GET /cgi/version.pl?hs&prg=Korvane&inf=LETTERS  one result, stored once
//   GET /cgi/version.pl?prg=Korvane&show&type=0     the table as a web page (&page=N)
//   GET /                                           leads to the table
//
// A result is refused with a 4xx answer, and nothing is stored, when it is malformed (400),
// its inf is longer than any result needs (414), its key is wrong (403), its token is
// unknown, used or expired (409), or its address has sent more than the rate limit allows
// in the last minute (429). One line per request goes to stderr.
#pragma once

#include <memory>
#include <string>

#include "Guards.h"
#include "ScoreStore.h"

class HttpServer;

struct ServerOptions {
  std::string Host = "127.0.0.1";
  int Port = 8642;  // 0: any free port
  std::string Database = "korvane-scores.db";
  char Key = 'K';
  unsigned RateLimit = 30;  // submissions per address and minute; 0: no limit
};

constexpr auto kTokenLifetime = std::chrono::seconds(120);
constexpr size_t kMaxOutstandingTokens = 100000;

enum class ParseOutcome { Run, Help, Error };
// Reads the command line into options (which hold the defaults on entry). Help: message is
// the usage text. Error: message is one line naming the bad argument.
ParseOutcome ParseServerOptions(int argc, const char* const* argv, ServerOptions& options,
                                std::string& message);
std::string ServerUsage();

class ScoreServer {
 public:
  ScoreServer(const ServerOptions& options, ScoreStore& store);
  ~ScoreServer();

  // Binds the listening socket. False with a one-line reason (the port is in use, the
  // address is not this machine's ...).
  bool Bind(std::string& error);
  // The bound port (the chosen one when the options asked for port 0).
  int Port() const { return port_; }
  // Serves until Stop; returns once the requests under way are answered.
  void Run();
  // Callable from any thread.
  void Stop();

 private:
  ServerOptions options_;
  ScoreStore& store_;
  TokenBook tokens_;
  RateLimiter limiter_;
  std::unique_ptr<HttpServer> http_;
  int port_ = 0;
};
