// korvane-scores: the world-table server.
//
// It answers the game's two requests and shows the table:
//   GET /cgi/version.pl?version&prg=Korvane        a fresh one-time token (Token.h), as the
//                                                   fifth of the "|"-separated fields
//   GET /cgi/version.pl?hs&prg=Korvane&inf=LETTERS  one result, stored once
//   GET /cgi/version.pl?prg=Korvane&show&type=0     the table as a web page (&page=N)
//   GET /                                           leads to the table
// HEAD is answered for the page and for "/", and refused with 405 for the token and the
// result, which change the server's state: a HEAD never takes a token or stores.
//
// A result is refused with a 4xx answer, and nothing is stored, when it is malformed or its
// score is negative (400), its inf is longer than any result needs (414), its key is wrong
// (403), its token was not sealed with this database's secret, has been used (by this
// process or any other on the database) or has expired (409), or its address has had more
// results stored in the last minute than the rate limit allows (429). A result the
// database does not take is answered 503 and logged.
//
// Several processes may serve one database, behind a reverse proxy: any of them takes the
// tokens of any other. With --trust-proxy ADDR, requests that come from ADDR are counted
// under the client address the proxy names (HttpService.h).
//
// Per client address (IPv6 clients per /64) and minute, with --rate-limit N: N stored
// results, 2N tokens and 4N page views; beyond, 429. Refused results do not count. N = 0
// turns these limits off (for tests, and behind a proxy that limits); the connection limits
// of the HTTP core (HttpService.h) always hold. Each process keeps its own counts.
//
// One line per request goes to stderr.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "Guards.h"
#include "HttpService.h"
#include "ScoreStore.h"
#include "TableRequest.h"
#include "Token.h"

class WorkQueue;

struct ServerOptions {
  std::string Host = "127.0.0.1";
  int Port = 8642;  // 0: any free port
  std::string Database = "korvane-scores.db";
  char Key = 'K';
  unsigned RateLimit = 30;  // stored results per address and minute; 0: no per-address limit
  std::string TrustProxy;   // the reverse proxy's address; empty: none
};

// The HTTP core's limits for the world table: two event threads (the machine's cores), up
// to 10000 connections with 64 from one address (players behind one NAT share an address;
// a browser opens six), idle connections closed after 5 s, and 16 KiB for a request's line
// and headers (a result's request line is under 400 bytes; a browser's headers about 1 KiB).
// A game leaves its connection open after its two requests until the idle time closes it,
// so 10000 connections hold 2000 new players a second.
HttpLimits ScoreServerLimits();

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

  // Binds the listening socket and starts serving. False with a one-line reason (the port
  // is in use, the address is not this machine's, the proxy's address is not one ...).
  bool Bind(std::string& error);
  // The bound port (the chosen one when the options asked for port 0).
  int Port() const { return http_.Port(); }
  unsigned ConnectionLimit() const { return http_.ConnectionLimit(); }
  // Serves until Stop; then answers the requests under way (within about half a second)
  // and closes every connection before it returns.
  void Run();
  // Callable from any thread at any time, also before Run.
  void Stop();

 private:
  // The routes: Handle finds the request's route; each of the others answers one.
  void Handle(const HttpRequest& request, HttpReply reply);
  void GiveToken(const HttpRequest& request, const std::string& client, HttpReply reply);
  void LeadToTable(HttpReply reply);
  void Submit(const HttpRequest& request, const QueryParams& params, const std::string& client,
              HttpReply reply);
  void ShowPage(const QueryParams& params, const std::string& client, HttpReply reply);

  const ServerOptions options_;
  ScoreStore& store_;
  const TokenSeal tokens_;
  // Shared with the store's commits, which may end after the server has gone.
  const std::shared_ptr<RateLimiter> results_;
  RateLimiter tokenRequests_, pageViews_;
  std::unique_ptr<WorkQueue> pageReaders_;
  HttpService http_;

  std::mutex stopMutex_;
  std::condition_variable stopRequested_;
  bool stop_ = false;
};
