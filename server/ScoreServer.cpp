#include "ScoreServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ResultText.h"
#include "ScorePage.h"
#include "TableRequest.h"

// The library's server, with access to its listening socket.
class HttpServer : public httplib::Server {
 public:
  socket_t ListeningSocket() const { return svr_sock_; }
};

namespace {

using Clock = std::chrono::steady_clock;

// Threads serving connections. A connection keeps its thread while it is open, so this is
// also how many clients are served at once; the others wait for a free thread.
constexpr size_t kServerThreads = 32;
// A request with a body larger than this is refused; the game's requests have none.
constexpr size_t kMaxBody = 1024;
// The longest request target that is written to the log.
constexpr size_t kMaxLoggedTarget = 160;

thread_local Clock::time_point t_requestStart;
thread_local bool t_routed = false;

void Refuse(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content("refused: " + reason + "\n", "text/plain; charset=utf-8");
}
void Refuse(httplib::Response& res, const Refusal& refusal) {
  Refuse(res, refusal.Status, refusal.Reason);
}

// The request target as it may go into the log: printable ASCII only, cut short.
std::string LoggedTarget(const std::string& target) {
  std::string out;
  for (const char c : target.substr(0, kMaxLoggedTarget)) {
    if (c >= 0x21 && c <= 0x7E) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(uint8_t(c)));
      out += hex;
    }
  }
  if (target.size() > kMaxLoggedTarget) out += "...(" + std::to_string(target.size()) + " bytes)";
  return out;
}

void LogRequest(const httplib::Request& req, const httplib::Response& res) {
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::string line = std::string(when) + " " + LoggedTarget(req.remote_addr) + " " +
                     LoggedTarget(req.method) + " " + LoggedTarget(req.target) + " " +
                     std::to_string(res.status);
  if (t_routed) {
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - t_requestStart).count();
    char took[32];
    std::snprintf(took, sizeof took, " %.2fms", ms);
    line += took;
    t_routed = false;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// Pages of the table for this many results; an empty table has one (empty) page.
int64_t PagesFor(int64_t results) {
  return std::max<int64_t>(1, (results + kResultsPerPage - 1) / kResultsPerPage);
}

}  // namespace

std::string ServerUsage() {
  return "usage: korvane-scores [--port N] [--db FILE] [--host ADDR] [--key L] [--rate-limit N]\n"
         "  --port N        port to listen on (default 8642; 0 picks a free one)\n"
         "  --db FILE       SQLite database file (default korvane-scores.db in the current "
         "folder)\n"
         "  --host ADDR     address to listen on (default 127.0.0.1)\n"
         "  --key L         the key letter the game sends (default the build's)\n"
         "  --rate-limit N  submissions per client address and minute (default 30; 0: no limit)\n";
}

ParseOutcome ParseServerOptions(int argc, const char* const* argv, ServerOptions& options,
                                std::string& message) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      message = ServerUsage();
      return ParseOutcome::Help;
    }
    const bool known = arg == "--port" || arg == "--db" || arg == "--host" || arg == "--key" ||
                       arg == "--rate-limit";
    if (!known) {
      message = "unknown argument '" + arg + "' (try --help)";
      return ParseOutcome::Error;
    }
    if (i + 1 >= argc) {
      message = arg + " needs a value";
      return ParseOutcome::Error;
    }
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
    } else {
      options.Host = value;
    }
  }
  return ParseOutcome::Run;
}

ScoreServer::ScoreServer(const ServerOptions& options, ScoreStore& store)
    : options_(options),
      store_(store),
      tokens_(kMaxOutstandingTokens, kTokenLifetime),
      limiter_(options.RateLimit),
      http_(std::make_unique<HttpServer>()) {
  httplib::Server& http = *http_;
  http.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  // Only SO_REUSEADDR: a restarted server binds at once, while a second server on a port
  // that is in use fails instead of sharing it.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Answers go out at once rather than waiting to fill a packet.
  http.set_tcp_nodelay(true);
  http.set_payload_max_length(kMaxBody);
  http.set_read_timeout(5);
  http.set_write_timeout(5);
  // An idle connection holds a thread, and a stop waits for it: the game's two requests
  // follow each other at once, so a second is long enough.
  http.set_keep_alive_timeout(1);
  http.set_keep_alive_max_count(1000);
  http.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    t_requestStart = Clock::now();
    t_routed = true;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http.set_logger(LogRequest);
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                std::exception_ptr) { Refuse(res, 500, "internal error"); });
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty())
      res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
  });

  http.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(std::string(kTablePath), 302);
  });

  http.Get("/cgi/version.pl", [this](const httplib::Request& req, httplib::Response& res) {
    TableRequestKind kind{};
    Refusal refusal;
    if (!ReadRequestKind(req.params, kind, refusal)) return Refuse(res, refusal);

    if (kind != TableRequestKind::Show) {
      // Tokens and submissions are for one client and one moment: nothing may keep them.
      res.set_header("Cache-Control", "no-store");
    }

    if (kind == TableRequestKind::Version) {
      const std::string token = tokens_.Issue(Clock::now());
      res.set_content(VersionReplyText(token, kTokenLifetime.count()),
                      "text/plain; charset=utf-8");
      return;
    }

    if (kind == TableRequestKind::Show) {
      int64_t page = 1;
      if (!ReadShowPage(req.params, page, refusal)) return Refuse(res, refusal);
      // A page past the end shows the last one.
      page = std::min(page, PagesFor(store_.Count()));
      std::vector<StoredResult> rows;
      int64_t total = 0;
      if (!store_.Page((page - 1) * kResultsPerPage, kResultsPerPage, rows, total))
        return Refuse(res, 500, "cannot read the table");
      res.set_header("Cache-Control", "no-cache");
      res.set_header("Content-Security-Policy",
                     "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
      res.set_content(RenderTablePage(rows, page, PagesFor(total), total),
                      "text/html; charset=utf-8");
      return;
    }

    // A submission.
    if (!limiter_.Allow(req.remote_addr, Clock::now()))
      return Refuse(res, 429, "too many submissions");
    SubmittedResult result;
    if (!ReadSubmission(req.params, result, refusal)) return Refuse(res, refusal);
    if (result.Key != options_.Key) return Refuse(res, 403, "wrong key");
    switch (tokens_.Redeem(result.Token, Clock::now())) {
      case TokenBook::Use::Ok: break;
      case TokenBook::Use::Unknown: return Refuse(res, 409, "unknown or used token");
      case TokenBook::Use::Expired: return Refuse(res, 409, "token expired");
    }
    if (!store_.Add(result.Name, result.Score, result.Message, int64_t(std::time(nullptr))))
      return Refuse(res, 503, "cannot store the result now");
    res.set_content("OK\n", "text/plain; charset=utf-8");
  });
}

ScoreServer::~ScoreServer() = default;

bool ScoreServer::Bind(std::string& error) {
  errno = 0;
  if (options_.Port == 0) {
    port_ = http_->bind_to_any_port(options_.Host);
  } else {
    port_ = http_->bind_to_port(options_.Host, options_.Port) ? options_.Port : -1;
  }
  if (port_ > 0) {
    // The library listens with a backlog of 5; many players connecting at once would see
    // their connections dropped and retried a second later. Listening again on the bound
    // socket raises the backlog.
    ::listen(http_->ListeningSocket(), SOMAXCONN);
    return true;
  }
  const int err = errno;
  error = "cannot listen on " + options_.Host + ":" + std::to_string(options_.Port);
  if (err == EADDRINUSE)
    error += ": the port is in use";
  else if (err != 0)
    error += std::string(": ") + std::strerror(err);
  else
    error += ": no such address";
  return false;
}

void ScoreServer::Run() { http_->listen_after_bind(); }

void ScoreServer::Stop() { http_->stop(); }
