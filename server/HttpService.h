// An HTTP/1.1 server for short GET answers, on libmicrohttpd: a few event threads (epoll)
// serve every connection, so idle, slow or kept-alive connections cost a little memory and
// no thread. It knows nothing of the world table; the handler gives the answers.
//
// What it guarantees on its own, before the handler sees a request:
// - At most Connections open connections in all, and ConnectionsPerAddress from one IP
//   address; a connection beyond either is closed at once, unanswered.
// - A connection that sends nothing for IdleSeconds is closed.
// - The request line, the headers and the answer's headers of one connection share
//   MemoryPerConnection bytes: a request line that does not fit is answered 414, headers
//   that do not fit 431, and the connection is closed.
// - Only GET and HEAD reach the handler. Any other method is answered 405 with
//   "Allow: GET, HEAD", and a request that announces a body (Content-Length above 0 or a
//   Transfer-Encoding) is answered 413: both as soon as the headers are in, before any
//   body byte is read, and the connection is closed after the answer.
// - A HEAD gets the GET's status and headers without the body. Range headers are ignored:
//   an answer is always whole.
// - With a trusted proxy (TrustProxy), a request whose connection comes from the proxy's
//   address is taken to come from the address in its X-Real-IP header (the proxy sets it to
//   the address it was connected from); the header of anyone else, and a header that is
//   not one IPv4 or IPv6 address, is ignored. The proxy's own connections are then under
//   no per-address limit (it carries the requests of many clients); every other address
//   keeps its limit, which two event threads accepting at the same moment may pass by one.
// - One line per answered request goes to stderr: time (UTC), client (with "via" and the
//   proxy's address for a request the proxy passed on), method, target (printable
//   characters only, cut short), status, milliseconds. libmicrohttpd's own
//   messages go there too, one line each, cleaned of unprintable bytes.
//
// The handler runs on an event thread and must not block: it calls reply at once, or
// later from any thread (the connection waits meanwhile, without holding a thread). reply
// must be called exactly once per request.
//
// Stop stops accepting, answers the requests under way (a request still waiting for its
// reply when the grace time is half over is answered 503), then closes every connection.
//
// Threads: Listen and Stop from one thread; reply from any.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HttpLimits {
  unsigned Threads = 2;
  unsigned Connections = 10000;
  unsigned ConnectionsPerAddress = 64;
  unsigned IdleSeconds = 5;
  size_t MemoryPerConnection = 16 * 1024;
};

struct HttpRequest {
  bool Head = false;          // a HEAD: the answer's body is not sent
  std::string Path;           // the path, percent-decoded ("/cgi/version.pl")
  std::string Query;          // the text after the first "?", as sent (empty when there is none)
  sockaddr_storage Client{};  // the client's address: the peer's, or the one a trusted proxy names
  sockaddr_storage Peer{};    // the address the connection comes from
  bool ViaProxy = false;      // the connection comes from the trusted proxy
};

struct HttpAnswer {
  int Status = 200;
  std::string ContentType = "text/plain; charset=utf-8";
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
};

// Gives the answer to one request. Callable from any thread, exactly once; also after the
// service has stopped or gone (the answer is then dropped).
using HttpReply = std::function<void(HttpAnswer)>;

class HttpService {
 public:
  using Handler = std::function<void(const HttpRequest&, HttpReply)>;

  HttpService(const HttpLimits& limits, Handler handler);
  // Stops (as Stop) when still serving.
  ~HttpService();

  // Trusts the reverse proxy at address (one IPv4 or IPv6 address) to name each request's
  // client. Before Listen. False with a one-line reason for an address that is not one.
  bool TrustProxy(const std::string& address, std::string& error);
  // Binds host:port (port 0: a free one) and starts serving. False with a one-line reason
  // (the port is in use, the address is not this machine's ...).
  bool Listen(const std::string& host, int port, std::string& error);
  // The bound port.
  int Port() const;
  // The connection limit in force: Connections, or less when the process may not open
  // that many files.
  unsigned ConnectionLimit() const;
  // Stops serving within about grace; returns when every connection is closed.
  void Stop(std::chrono::milliseconds grace);

  struct Impl;

 private:
  // Shared with the replies, which may come after the service has gone: they then find
  // their request answered already (by the stop) and do nothing.
  std::shared_ptr<Impl> impl_;
};
