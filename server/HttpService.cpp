#include "HttpService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <unordered_map>

#include "Guards.h"

namespace {

using Clock = std::chrono::steady_clock;

// Files the process keeps beside its connections: the database and its journals, the
// event threads' epoll and wake-up descriptors, the standard streams.
constexpr unsigned kSpareFiles = 64;
// The longest request target that is written to the log.
constexpr size_t kMaxLoggedTarget = 160;

// Text from outside as it may go into the log: printable ASCII only, cut short.
std::string Printable(std::string_view text, size_t limit = kMaxLoggedTarget) {
  std::string out;
  for (const char c : text.substr(0, limit)) {
    if (c >= 0x21 && c <= 0x7E) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(uint8_t(c)));
      out += hex;
    }
  }
  if (text.size() > limit) out += "...(" + std::to_string(text.size()) + " bytes)";
  return out;
}

void WriteLine(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stderr); }

std::string UtcNow() {
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return when;
}

HttpAnswer Plain(int status, const std::string& text) {
  HttpAnswer a;
  a.Status = status;
  a.Body = text + "\n";
  return a;
}

// One IPv4 or IPv6 address, written as such (no name, no port).
bool ParseAddress(const char* text, sockaddr_storage& out) {
  out = {};
  if (!text) return false;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
  if (inet_pton(AF_INET, text, &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
  if (inet_pton(AF_INET6, text, &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    return true;
  }
  return false;
}

// Whether a peer is the host at address; an IPv4 peer written as IPv6 (::ffff:a.b.c.d) is
// that IPv4 host.
bool SameHost(const sockaddr* peer, const sockaddr_storage& address) {
  if (!peer) return false;
  const void* bytes = nullptr;
  size_t size = 0;
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(peer);
  in_addr mapped{};
  if (peer->sa_family == AF_INET) {
    bytes = &reinterpret_cast<const sockaddr_in*>(peer)->sin_addr;
    size = 4;
  } else if (peer->sa_family == AF_INET6 && IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
    std::memcpy(&mapped, reinterpret_cast<const uint8_t*>(&v6->sin6_addr) + 12, 4);
    bytes = &mapped;
    size = 4;
  } else if (peer->sa_family == AF_INET6) {
    bytes = &v6->sin6_addr;
    size = 16;
  } else {
    return false;
  }
  if (address.ss_family == AF_INET)
    return size == 4 &&
           std::memcmp(bytes, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, 4) == 0;
  return size == 16 &&
         std::memcmp(bytes, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, 16) == 0;
}

// The answer to requests that come or wait while the server stops.
HttpAnswer StoppingAnswer() {
  HttpAnswer a = Plain(503, "the server is stopping");
  a.Headers.emplace_back("Connection", "close");
  return a;
}

}  // namespace

// One request, from its request line to its completion. It is shared by the connection
// (through libmicrohttpd's per-request pointer) and by the reply, which may come later
// from another thread.
struct Exchange {
  std::mutex Mutex;
  MHD_Connection* Connection = nullptr;
  std::string Target;  // as sent
  std::string Method;
  std::string Client;
  Clock::time_point Start = Clock::now();
  sockaddr_storage Peer{};
  sockaddr_storage From{};  // the client: the peer, or the one a trusted proxy names
  bool Started = false;     // the access handler has seen the headers
  bool Handled = false;     // answered at once, or handed to the handler
  bool Suspended = false;   // waiting for its reply, the connection suspended
  bool Answered = false;    // the answer is known (from the handler or from a stop)
  bool Queued = false;      // the answer is handed to libmicrohttpd
  HttpAnswer Answer;
};
using ExchangeRef = std::shared_ptr<Exchange>;

struct HttpService::Impl {
  std::weak_ptr<Impl> Self;
  HttpLimits Limits;
  Handler OnRequest;
  MHD_Daemon* Daemon = nullptr;
  int ListenFd = -1;
  int BoundPort = 0;
  unsigned Connections = 0;

  // The trusted reverse proxy, and (when there is one) the open connections per address
  // of everyone else.
  bool HasProxy = false;
  sockaddr_storage Proxy{};
  std::mutex PerAddressMutex;
  std::unordered_map<std::string, unsigned> PerAddress;

  // Exchanges waiting for their reply, with their connection suspended; and whether a stop
  // has begun (new requests are answered 503) or is answering the waiting ones itself.
  std::mutex PendingMutex;
  std::set<ExchangeRef> Pending;
  bool Stopping = false;
  bool Final = false;

  // Requests the handler has seen and that have not completed.
  std::mutex CountMutex;
  std::condition_variable CountChanged;
  size_t InFlight = 0;

  void Reply(const ExchangeRef& ex, HttpAnswer answer);
  MHD_Result Deliver(const ExchangeRef& ex);
  void AnswerPendingWith(const HttpAnswer& answer);
  bool WaitForIdle(Clock::time_point until);
};

namespace {

MHD_Result QueueAnswer(MHD_Connection* connection, const HttpAnswer& a) {
  MHD_Response* response = MHD_create_response_from_buffer(
      a.Body.size(), const_cast<char*>(a.Body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, "Content-Type", a.ContentType.c_str());
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  for (const auto& [name, value] : a.Headers)
    MHD_add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued = MHD_queue_response(connection, unsigned(a.Status), response);
  MHD_destroy_response(response);
  return queued;
}

void* OnRequestLine(void* cls, const char* uri, MHD_Connection* connection) {
  (void)cls;
  auto* ref = new ExchangeRef(std::make_shared<Exchange>());
  (*ref)->Connection = connection;
  (*ref)->Target = uri ? uri : "";
  return ref;
}

void OnLibraryMessage(void*, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string_view message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.remove_suffix(1);
  std::string clean;
  for (const char c : message) clean += (c >= 0x20 && c <= 0x7E) ? c : '?';
  WriteLine("korvane-scores: http: " + clean + "\n");
}

void OnCompleted(void* cls, MHD_Connection* connection, void** context,
                 MHD_RequestTerminationCode code) {
  auto* impl = static_cast<HttpService::Impl*>(cls);
  auto* ref = static_cast<ExchangeRef*>(*context);
  *context = nullptr;
  if (!ref) return;
  const Exchange& ex = **ref;
  std::string client = ex.Client;
  if (client.empty()) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    client = AddressText(info ? info->client_addr : nullptr);
  }
  std::string line = UtcNow() + " " + client + " " +
                     (ex.Method.empty() ? "-" : Printable(ex.Method, 16)) + " " +
                     Printable(ex.Target) + " ";
  if (ex.Queued) {
    char took[48];
    std::snprintf(took, sizeof took, "%d %.2fms", ex.Answer.Status,
                  std::chrono::duration<double, std::milli>(Clock::now() - ex.Start).count());
    line += took;
    if (code != MHD_REQUEST_TERMINATED_COMPLETED_OK) line += " (not delivered)";
  } else if (const MHD_ConnectionInfo* info =
                 MHD_get_connection_info(connection, MHD_CONNECTION_INFO_HTTP_STATUS);
             info && info->http_status != 0) {
    // Refused by libmicrohttpd itself before the headers were whole (414, 431 ...).
    line += std::to_string(info->http_status);
  } else {
    line += code == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED ? "- (timed out)" : "- (closed)";
  }
  WriteLine(line + "\n");
  if (ex.Started) {
    std::lock_guard lock(impl->CountMutex);
    --impl->InFlight;
    impl->CountChanged.notify_all();
  }
  delete ref;
}

// A connection's address as counted behind a trusted proxy (see OnAcceptPolicy).
struct AddressCount {
  std::string Address;
  bool OverLimit = false;
};

MHD_Result OnAccess(void* cls, MHD_Connection* connection, const char* url, const char* method,
                    const char*, const char*, size_t* uploadSize, void** context) {
  auto* impl = static_cast<HttpService::Impl*>(cls);
  if (impl->HasProxy) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    const auto* count = info ? static_cast<const AddressCount*>(info->socket_context) : nullptr;
    if (count && count->OverLimit) return MHD_NO;  // closes the connection unanswered
  }
  auto* ref = static_cast<ExchangeRef*>(*context);
  if (!ref) {
    // The request-line callback always runs first; this is only a safety net.
    ref = static_cast<ExchangeRef*>(OnRequestLine(nullptr, url, connection));
    *context = ref;
  }
  const ExchangeRef& ex = *ref;
  // A body is refused before it is read, so none ever arrives; should some, it is dropped.
  if (*uploadSize != 0) {
    *uploadSize = 0;
    return MHD_YES;
  }
  if (ex->Handled) return impl->Deliver(ex);
  if (ex->Started) {
    // The request is whole (it has no body): now the handler answers it. An answer given
    // at the first call would count as given before the request was read, and libmicrohttpd
    // would close the connection after it.
    ex->Handled = true;
    HttpRequest request;
    request.Head = ex->Method == MHD_HTTP_METHOD_HEAD;
    request.Client = ex->From;
    request.Peer = ex->Peer;
    request.ViaProxy =
        impl->HasProxy && SameHost(reinterpret_cast<const sockaddr*>(&ex->Peer), impl->Proxy);
    request.Path = url ? url : "";
    const size_t mark = ex->Target.find('?');
    if (mark != std::string::npos) request.Query = ex->Target.substr(mark + 1);
    impl->OnRequest(request, [weak = impl->Self, ex](HttpAnswer a) {
      if (const std::shared_ptr<HttpService::Impl> impl = weak.lock())
        impl->Reply(ex, std::move(a));
    });
    return impl->Deliver(ex);
  }

  ex->Started = true;
  ex->Method = method ? method : "";
  if (const MHD_ConnectionInfo* info =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
      info && info->client_addr) {
    const sockaddr* peer = info->client_addr;
    std::memcpy(&ex->Peer, peer,
                peer->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in));
    ex->Client = AddressText(peer);
    ex->From = ex->Peer;
    // Only the trusted proxy names the client; from anyone else the header means nothing.
    sockaddr_storage named{};
    if (impl->HasProxy && SameHost(peer, impl->Proxy) &&
        ParseAddress(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Real-IP"),
                     named)) {
      ex->From = named;
      ex->Client = AddressText(reinterpret_cast<const sockaddr*>(&named)) + " via " + ex->Client;
    }
  } else {
    ex->Client = "?";
  }
  {
    std::lock_guard lock(impl->CountMutex);
    ++impl->InFlight;
  }

  // Everything that is refused without the handler is decided here, at the first call, on
  // the headers alone: such an answer ends the connection, unread body and all.
  const bool get = ex->Method == MHD_HTTP_METHOD_GET, head = ex->Method == MHD_HTTP_METHOD_HEAD;
  const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Length");
  const bool body =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Transfer-Encoding") ||
      (length && std::string_view(length).find_first_not_of("0") != std::string_view::npos);
  bool stopping;
  {
    std::lock_guard lock(impl->PendingMutex);
    stopping = impl->Stopping;
  }
  if (!get && !head) {
    HttpAnswer a = Plain(405, "refused: only GET and HEAD");
    a.Headers.emplace_back("Allow", "GET, HEAD");
    impl->Reply(ex, std::move(a));
  } else if (body) {
    impl->Reply(ex, Plain(413, "refused: requests here carry no body"));
  } else if (stopping) {
    impl->Reply(ex, StoppingAnswer());
  } else {
    return MHD_YES;  // the handler runs at the next call
  }
  ex->Handled = true;
  return impl->Deliver(ex);
}

// With a trusted proxy the per-address limit is kept here rather than by libmicrohttpd,
// which cannot leave one address out: a connection is let in while its address holds fewer
// than the limit, and counted from its start to its close. The worker threads accept at the
// same time, so two connections may pass the first check together: the count at the start
// decides, and a connection over the limit is closed at its first request.
MHD_Result OnAcceptPolicy(void* cls, const sockaddr* address, socklen_t) {
  auto* impl = static_cast<HttpService::Impl*>(cls);
  if (SameHost(address, impl->Proxy)) return MHD_YES;
  std::lock_guard lock(impl->PerAddressMutex);
  const auto it = impl->PerAddress.find(AddressText(address));
  return it == impl->PerAddress.end() || it->second < impl->Limits.ConnectionsPerAddress ? MHD_YES
                                                                                         : MHD_NO;
}

void OnConnectionNotice(void* cls, MHD_Connection* connection, void** socketContext,
                        MHD_ConnectionNotificationCode code) {
  auto* impl = static_cast<HttpService::Impl*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    const sockaddr* peer = info ? info->client_addr : nullptr;
    if (!peer) return;
    auto* count = new AddressCount{AddressText(peer)};
    std::lock_guard lock(impl->PerAddressMutex);
    count->OverLimit = ++impl->PerAddress[count->Address] > impl->Limits.ConnectionsPerAddress &&
                       !SameHost(peer, impl->Proxy);
    *socketContext = count;
  } else if (auto* count = static_cast<AddressCount*>(*socketContext)) {
    {
      std::lock_guard lock(impl->PerAddressMutex);
      const auto it = impl->PerAddress.find(count->Address);
      if (it != impl->PerAddress.end() && --it->second == 0) impl->PerAddress.erase(it);
    }
    delete count;
    *socketContext = nullptr;
  }
}

}  // namespace

void HttpService::Impl::Reply(const ExchangeRef& ex, HttpAnswer answer) {
  std::lock_guard lock(ex->Mutex);
  if (ex->Answered) return;  // answered by a stop already
  ex->Answered = true;
  ex->Answer = std::move(answer);
  bool closing;
  {
    std::lock_guard pending(PendingMutex);
    closing = Stopping;
    if (ex->Suspended) Pending.erase(ex);
  }
  if (closing) ex->Answer.Headers.emplace_back("Connection", "close");
  if (ex->Suspended) {
    ex->Suspended = false;
    MHD_resume_connection(ex->Connection);
  }
}

MHD_Result HttpService::Impl::Deliver(const ExchangeRef& ex) {
  std::lock_guard lock(ex->Mutex);
  if (ex->Answered) {
    if (ex->Queued) return MHD_YES;
    ex->Queued = true;
    return QueueAnswer(ex->Connection, ex->Answer);
  }
  std::lock_guard pending(PendingMutex);
  if (Final) {
    ex->Answered = ex->Queued = true;
    ex->Answer = StoppingAnswer();
    return QueueAnswer(ex->Connection, ex->Answer);
  }
  // The reply comes later: the connection waits without its thread.
  Pending.insert(ex);
  ex->Suspended = true;
  MHD_suspend_connection(ex->Connection);
  return MHD_YES;
}

void HttpService::Impl::AnswerPendingWith(const HttpAnswer& answer) {
  std::set<ExchangeRef> waiting;
  {
    std::lock_guard lock(PendingMutex);
    Final = true;
    waiting.swap(Pending);
  }
  for (const ExchangeRef& ex : waiting) {
    std::lock_guard lock(ex->Mutex);
    if (ex->Answered) continue;
    ex->Answered = true;
    ex->Answer = answer;
    if (ex->Suspended) {
      ex->Suspended = false;
      MHD_resume_connection(ex->Connection);
    }
  }
}

bool HttpService::Impl::WaitForIdle(Clock::time_point until) {
  std::unique_lock lock(CountMutex);
  return CountChanged.wait_until(lock, until, [&] { return InFlight == 0; });
}

HttpService::HttpService(const HttpLimits& limits, Handler handler)
    : impl_(std::make_shared<Impl>()) {
  impl_->Self = impl_;
  impl_->Limits = limits;
  impl_->OnRequest = std::move(handler);
}

HttpService::~HttpService() { Stop(std::chrono::milliseconds(500)); }

int HttpService::Port() const { return impl_->BoundPort; }
unsigned HttpService::ConnectionLimit() const { return impl_->Connections; }

bool HttpService::TrustProxy(const std::string& address, std::string& error) {
  if (!ParseAddress(address.c_str(), impl_->Proxy)) {
    error = "the proxy to trust must be one IPv4 or IPv6 address, not '" + address + "'";
    return false;
  }
  impl_->HasProxy = true;
  return true;
}

bool HttpService::Listen(const std::string& host, int port, std::string& error) {
  const std::string where = "cannot listen on " + host + ":" + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    error = where + ": no such address";
    return false;
  }
  const int family = found->ai_family;
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    // Only SO_REUSEADDR: a restarted server binds at once, while a second server on a port
    // that is in use fails instead of sharing it.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, SOMAXCONN) != 0) err = errno;
  }
  freeaddrinfo(found);
  if (err != 0) {
    if (fd >= 0) close(fd);
    error =
        where + (err == EADDRINUSE ? ": the port is in use" : ": " + std::string(strerror(err)));
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  impl_->BoundPort = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

  // Each connection is one open file: the limit follows what the process may open.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  const rlim_t usable =
      files.rlim_cur > kSpareFiles * 2 ? files.rlim_cur - kSpareFiles : kSpareFiles;
  impl_->Connections = unsigned(std::min<rlim_t>(impl_->Limits.Connections, usable));

  const HttpLimits& l = impl_->Limits;
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME |
                   MHD_USE_ERROR_LOG;
  if (family == AF_INET6) flags |= MHD_USE_IPv6;
  const bool proxy = impl_->HasProxy;
  impl_->Daemon = MHD_start_daemon(
      flags, 0, proxy ? &OnAcceptPolicy : nullptr, impl_.get(), &OnAccess, impl_.get(),
      MHD_OPTION_EXTERNAL_LOGGER, &OnLibraryMessage, nullptr, MHD_OPTION_LISTEN_SOCKET, fd,
      MHD_OPTION_THREAD_POOL_SIZE, std::max(1u, l.Threads), MHD_OPTION_CONNECTION_LIMIT,
      impl_->Connections, MHD_OPTION_PER_IP_CONNECTION_LIMIT, proxy ? 0u : l.ConnectionsPerAddress,
      MHD_OPTION_CONNECTION_TIMEOUT, l.IdleSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      l.MemoryPerConnection, MHD_OPTION_URI_LOG_CALLBACK, &OnRequestLine, impl_.get(),
      MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, impl_.get(), MHD_OPTION_NOTIFY_CONNECTION,
      proxy ? &OnConnectionNotice : nullptr, impl_.get(), MHD_OPTION_END);
  if (!impl_->Daemon) {
    close(fd);
    error = where + ": the HTTP library did not start";
    return false;
  }
  impl_->ListenFd = fd;
  return true;
}

void HttpService::Stop(std::chrono::milliseconds grace) {
  Impl& impl = *impl_;
  if (!impl.Daemon) return;
  const auto start = Clock::now();
  // No new connections; requests on open ones are answered 503 from now on.
  // The listening socket is closed only after the event threads have ended.
  const MHD_socket listening = MHD_quiesce_daemon(impl.Daemon);
  {
    std::lock_guard lock(impl.PendingMutex);
    impl.Stopping = true;
  }
  // The requests under way get their answers, for half of the grace time; those still
  // waiting then are answered here, and delivered in the other half.
  if (!impl.WaitForIdle(start + grace / 2)) {
    impl.AnswerPendingWith(StoppingAnswer());
    impl.WaitForIdle(start + grace);
  }
  MHD_stop_daemon(impl.Daemon);
  impl.Daemon = nullptr;
  if (listening != MHD_INVALID_SOCKET) close(listening);
  impl.ListenFd = -1;
}
