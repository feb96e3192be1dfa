// The HTTP service: a blocking GET of a URL that returns the answer's body.
//
// Every request carries the client's Accept, Content-Type and User-Agent headers (a field
// left empty sends no header of its own), no authentication and no proxy (proxy settings
// of the environment are ignored). Cookies that answers set are kept in memory by the
// client and sent back with its later requests; nothing is written to disk. Only http and
// https URLs are fetched; redirects are not followed, so a 3xx answer is a failure.
//
// Waits are bounded: a connection must be made within ConnectTimeoutMs, and the whole
// request (name lookup, connection, sending, the complete answer) must end within
// TotalTimeoutMs. The program keeps the defaults below; tests of an unanswering server may
// shorten them. An answer body longer than kHttpMaxBody is a failure.
//
// A reply is Ok only for a complete answer with a status from 200 to 299. No connection,
// a time-out, a refused or damaged answer and an error status are failures: Ok false,
// Status the HTTP status when an answer's status line arrived (0 otherwise), Error a short
// description.
//
// Two backends: libcurl, and a headless one that answers from a script and records what
// was asked (tests). The platform (platform/Platform.h) installs one of them as the
// program's client, CurrentHttp.
//
// Threads: Get may run on any thread; calls on one client run one at a time (a second
// caller waits for the first). The header and time-out fields are read when a request
// starts and must not change while one runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

constexpr uint32_t kHttpConnectTimeoutMs = 3000;
constexpr uint32_t kHttpTotalTimeoutMs = 10000;
constexpr size_t kHttpMaxBody = size_t(1) << 20;

struct HttpReply {
  bool Ok = false;
  int Status = 0;
  std::string Body;
  std::string Error;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  virtual HttpReply Get(const std::string& url) = 0;

  // Request headers.
  std::string Accept;
  std::string ContentType;
  std::string UserAgent;
  // Bounded waits, milliseconds.
  uint32_t ConnectTimeoutMs = kHttpConnectTimeoutMs;
  uint32_t TotalTimeoutMs = kHttpTotalTimeoutMs;
};

// A client on libcurl with its own cookie store.
std::unique_ptr<HttpClient> MakeCurlHttpClient();

}  // namespace platform
