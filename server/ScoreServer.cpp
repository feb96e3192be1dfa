/*
 * Reads the command line into ServerOptions and answers each HTTP request of the world-table
 * server. Handle checks the path and query, works out the client's rate key and passes the request
 * to GiveToken, ShowPage or Submit. GiveToken answers at once. ShowPage hands the database read to
 * a WorkQueue thread. Submit checks the key, the quota and the token seal, then queues the row in
 * the store, whose callback sends the answer later. The three RateLimiters count uses per client
 * key, and each handler refuses with 429 once its limit is reached.
 */
#include "ScoreServer.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "ResultText.h"
#include "ScorePage.h"
#include "TableRequest.h"
#include "WorkQueue.h"

namespace {

using Clock = std::chrono::steady_clock;

// Threads that read pages of the table, and how many page reads may wait for them.
constexpr unsigned kPageReaders = 2;
// When this many page reads already wait, Post returns false and ShowPage answers 503 instead of
// queueing more.
constexpr size_t kMaxWaitingPages = 256;
// How long a stop waits for the requests under way.
constexpr auto kStopGrace = std::chrono::milliseconds(600);

// Only the status and body are set, and the body always ends with a newline. Headers and content
// type keep HttpAnswer's defaults.
HttpAnswer Text(int status, const std::string& text) {
  HttpAnswer a;
  a.Status = status;
  a.Body = text + "\n";
  return a;
}
HttpAnswer Refused(int status, const std::string& reason) {
  return Text(status, "refused: " + reason);
}
// A Refusal from the request readers becomes the same "refused: reason" answer, with the refusal's
// own status.
HttpAnswer Refused(const Refusal& refusal) { return Refused(refusal.Status, refusal.Reason); }

// Tokens and results are for one client and one moment: nothing may keep their answers.
HttpAnswer Private(HttpAnswer a) {
  a.Headers.emplace_back("Cache-Control", "no-store");
  return a;
}

// The answer to a result ends a game's exchange: the game's next request, should there be
// one, starts with a token on a new connection. Closing it here frees the connection that a
// game would otherwise leave open until the idle time is over. A connection from the
// trusted proxy stays open: the proxy keeps it for the next requests of any client, and
// looks after the game's connection itself.
HttpAnswer Last(HttpAnswer a) {
  a.Headers.emplace_back("Connection", "close");
  return a;
}

// HEAD on the token and result routes gets 405, with an Allow header naming GET as the only
// method.
HttpAnswer NotForHead() {
  HttpAnswer a = Refused(405, "only GET takes a token or stores a result");
  a.Headers.emplace_back("Allow", "GET");
  return a;
}

}  // namespace

HttpLimits ScoreServerLimits() {
  HttpLimits limits;
  limits.Threads = 2;
  limits.Connections = 10000;
  limits.ConnectionsPerAddress = 64;
  limits.IdleSeconds = 5;
  limits.MemoryPerConnection = 16 * 1024;
  return limits;
}

std::string ServerUsage() {
  return "usage: korvane-scores [--port N] [--db FILE|URI] [--host ADDR] [--key L] [--rate-limit "
         "N]\n"
         "                      [--trust-proxy ADDR]\n"
         "  --port N          port to listen on (default 8642; 0 picks a free one)\n"
         "  --db FILE         SQLite database file (default korvane-scores.db in the current\n"
         "                    folder)\n"
         "  --db URI          PostgreSQL database, postgresql://USER@HOST:PORT/NAME (no\n"
         "                    password: give it in a password file, ?passfile=FILE)\n"
         "  --host ADDR       address to listen on (default 127.0.0.1)\n"
         "  --key L           the key letter the game sends (default the build's)\n"
         "  --rate-limit N    results stored per client address and minute, with twice as many\n"
         "                    tokens and four times as many page views (default 30; 0: no\n"
         "                    per-address limit)\n"
         "  --trust-proxy ADDR  take the client's address from the X-Real-IP header of requests\n"
         "                    that come from the reverse proxy at ADDR (and only from it)\n";
}

// The first -h or --help returns Help at once, unless an earlier argument has already failed.
// Options not named on the command line keep the caller's values, and a repeated flag overwrites
// the earlier one.
ParseOutcome ParseServerOptions(int argc, const char* const* argv, ServerOptions& options,
                                std::string& message) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      message = ServerUsage();
      return ParseOutcome::Help;
    }
    const bool known = arg == "--port" || arg == "--db" || arg == "--host" || arg == "--key" ||
                       arg == "--rate-limit" || arg == "--trust-proxy";
    if (!known) {
      message = "unknown argument '" + arg + "' (try --help)";
      return ParseOutcome::Error;
    }
    if (i + 1 >= argc) {
      message = arg + " needs a value";
      return ParseOutcome::Error;
    }
    // The increment consumes the value. So "--port --db" takes "--db" as the port and fails the
    // number check.
    const std::string value = argv[++i];
    int64_t number = 0;
    if (arg == "--port") {
      if (!ParseNumber(value, 0, 65535, number)) {
        message = "--port needs a number from 0 to 65535, not '" + value + "'";
        return ParseOutcome::Error;
      }
      options.Port = int(number);
    } else if (arg == "--rate-limit") {
      if (!ParseNumber(value, 0, 1000000, number)) {
        message = "--rate-limit needs a number from 0 to 1000000, not '" + value + "'";
        return ParseOutcome::Error;
      }
      // RateLimit is at most 1000000, so the limiters built from it with 2N and 4N hold at most
      // 4000000, well within unsigned.
      options.RateLimit = unsigned(number);
    } else if (arg == "--key") {
      if (value.size() != 1 || value[0] < 'A' || value[0] > 'Z') {
        message = "--key needs one capital letter, not '" + value + "'";
        return ParseOutcome::Error;
      }
      options.Key = value[0];
    } else if (value.empty()) {
      message = arg + " needs a value";
      return ParseOutcome::Error;
    } else if (arg == "--db") {
      options.Database = value;
    } else if (arg == "--trust-proxy") {
      options.TrustProxy = value;
    } else {
      // --host is the only known flag left for this branch.
      options.Host = value;
    }
  }
  return ParseOutcome::Run;
}

// Members are built in declaration order and http_ comes last, so the handler that captures this
// cannot run before the limiters, the seal and the page readers exist. With the default limit of
// 30, a client gets 60 tokens and 120 page views a minute.
ScoreServer::ScoreServer(const ServerOptions& options, ScoreStore& store)
    : options_(options),
      store_(store),
      tokens_(store.Secret()),
      results_(std::make_shared<RateLimiter>(options.RateLimit)),
      tokenRequests_(options.RateLimit * 2),
      pageViews_(options.RateLimit * 4),
      pageReaders_(std::make_unique<WorkQueue>(kPageReaders, kMaxWaitingPages)),
      http_(ScoreServerLimits(),
            [this](const HttpRequest& request, HttpReply reply) { Handle(request, reply); }) {}

ScoreServer::~ScoreServer() = default;

bool ScoreServer::Bind(std::string& error) {
  // The proxy is registered before Listen, so it applies from the first accepted connection. An
  // empty TrustProxy skips the call.
  if (!options_.TrustProxy.empty() && !http_.TrustProxy(options_.TrustProxy, error)) return false;
  return http_.Listen(options_.Host, options_.Port, error);
}

void ScoreServer::Run() {
  {
    std::unique_lock lock(stopMutex_);
    // The predicate lets a Stop that came before Run end the wait at once, and it ignores spurious
    // wakeups.
    stopRequested_.wait(lock, [&] { return stop_; });
  }
  http_.Stop(kStopGrace);
  // The queue is dropped only after http_ has stopped, so no request can still reach ShowPage's
  // Post once pageReaders_ is null.
  pageReaders_.reset();
}

void ScoreServer::Stop() {
  {
    std::lock_guard lock(stopMutex_);
    // The flag is set under the mutex, so Run cannot miss it between checking it and going to
    // sleep.
    stop_ = true;
  }
  stopRequested_.notify_all();
}

void ScoreServer::Handle(const HttpRequest& request, HttpReply reply) {
  // The root is answered before any query is read, so "/" with any query also leads to the table.
  if (request.Path == "/") return LeadToTable(std::move(reply));
  if (request.Path != "/cgi/version.pl") return reply(Refused(404, "no such page"));

  const QueryParams params = SplitQuery(request.Query);
  TableRequestKind kind{};
  Refusal refusal;
  if (!ReadRequestKind(params, kind, refusal)) return reply(Refused(refusal));
  // One key is used for all three limiters.
  const std::string client = RateKey(reinterpret_cast<const sockaddr*>(&request.Client));

  switch (kind) {
    case TableRequestKind::Show: return ShowPage(params, client, std::move(reply));
    case TableRequestKind::Version: return GiveToken(request, client, std::move(reply));
    case TableRequestKind::Submit: return Submit(request, params, client, std::move(reply));
  }
}

void ScoreServer::LeadToTable(HttpReply reply) {
  HttpAnswer a = Text(302, "the table is at " + std::string(kTablePath));
  a.Headers.emplace_back("Location", std::string(kTablePath));
  reply(std::move(a));
}

void ScoreServer::GiveToken(const HttpRequest& request, const std::string& client,
                            HttpReply reply) {
  // HEAD is refused before the limiter, so a refused HEAD does not use up a token request.
  if (request.Head) return reply(Private(NotForHead()));
  if (!tokenRequests_.Take(client, Clock::now()))
    return reply(Private(Refused(429, "too many token requests")));
  // Tokens are sealed with wall-clock seconds, which Submit's std::time checks against. The rate
  // limits use the steady clock.
  const std::string token = tokens_.Issue(int64_t(std::time(nullptr)));
  reply(Private(Text(200, VersionReplyText(token, kTokenLifetimeSeconds))));
}

void ScoreServer::ShowPage(const QueryParams& params, const std::string& client, HttpReply reply) {
  int64_t page = 1;
  Refusal refusal;
  if (!ReadShowPage(params, page, refusal)) return reply(Refused(refusal));
  // The page number is read before the limiter, so a malformed request costs no page view.
  if (!pageViews_.Take(client, Clock::now())) return reply(Refused(429, "too many page views"));
  // The page is read from disk on a reader thread; the event thread goes on meanwhile.
  auto task = [this, page, reply] {
    TablePage table;
    // ReadPage gives the last page for a number past the end, so only a read failure leads to 503
    // here.
    if (!store_.ReadPage(page, kResultsPerPage, table))
      return reply(Refused(503, "cannot read the table now"));
    HttpAnswer a;
    a.ContentType = "text/html; charset=utf-8";
    a.Body = RenderTablePage(table.Rows, table.Page, table.Pages, table.Total);
    // no-cache lets a browser keep the page but check again before reusing it. The policy allows
    // no external resources, only inline styles.
    a.Headers.emplace_back("Cache-Control", "no-cache");
    a.Headers.emplace_back("Content-Security-Policy",
                           "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
    reply(std::move(a));
  };
  // reply was copied into task, so it can still answer here when Post refuses.
  if (!pageReaders_->Post(task)) reply(Refused(503, "too many page reads at once"));
}

void ScoreServer::Submit(const HttpRequest& request, const QueryParams& params,
                         const std::string& client, HttpReply replyAsIs) {
  // HEAD is refused before the wrapper, so this 405 does not add Connection: close.
  if (request.Head) return replyAsIs(Private(NotForHead()));
  // Without the proxy, every answer from here on closes the connection, including the one sent
  // later from the store's thread.
  const HttpReply reply =
      request.ViaProxy ? replyAsIs : [replyAsIs](HttpAnswer a) { replyAsIs(Last(std::move(a))); };
  SubmittedResult result;
  Refusal refusal;
  if (!ReadSubmission(params, result, refusal)) return reply(Private(Refused(refusal)));
  // Malformed input and a wrong key are refused before the limiter, so they never take a use.
  if (result.Key != options_.Key) return reply(Private(Refused(403, "wrong key")));
  // Only results that are stored use up the address's quota: the use taken here is given
  // back for every refusal that follows.
  if (!results_->Take(client, Clock::now()))
    return reply(Private(Refused(429, "too many results")));
  // The same time checks the token and becomes the row's Created value.
  const int64_t now = std::time(nullptr);
  // Verify fills claim.Expires, which the store keeps with the claim.
  TokenClaim claim{result.Token, 0};
  switch (tokens_.Verify(result.Token, now, claim.Expires)) {
    case TokenSeal::Check::Ok: break;
    case TokenSeal::Check::Forged:
      results_->GiveBack(client);
      return reply(Private(Refused(409, "unknown or used token")));
    case TokenSeal::Check::Expired:
      results_->GiveBack(client);
      return reply(Private(Refused(409, "token expired")));
  }
  // The token's single use is the database's to decide, in the transaction that stores.
  const StoredResult row{0, result.Name, result.Score, result.Message, now};
  // The callback may run on the store's thread after the server is gone. It therefore copies the
  // shared limiter, the client key and reply instead of using this.
  auto stored = [limiter = results_, client, reply](AddOutcome outcome) {
    if (outcome == AddOutcome::Stored) return reply(Private(Text(200, "OK")));
    limiter->GiveBack(client);
    if (outcome == AddOutcome::TokenUsed)
      return reply(Private(Refused(409, "unknown or used token")));
    reply(Private(Refused(503, "cannot store the result now")));
  };
  // When Add returns false, done never runs, so the use is given back and the answer is sent here.
  if (!store_.Add(row, claim, stored)) {
    results_->GiveBack(client);
    reply(Private(Refused(503, "the server is stopping")));
  }
}
