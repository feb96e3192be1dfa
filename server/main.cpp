// korvane-scores: the world-table server. See ScoreServer.h for what it answers.
//
// Exit status: 0 after a stop by SIGTERM or SIGINT (whenever it arrives: the signals are
// blocked before anything else happens and taken by one thread, so none is lost while the
// server starts); 1 when the database or the address cannot be used; 2 for a bad command
// line. A signal that arrives before the first instruction of main (while the program is
// still being loaded) ends the process by the signal itself, before it has opened anything.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "BuildConfig.h"
#include "ScoreServer.h"
#include "ScoreStore.h"

namespace {

// Waits for SIGTERM or SIGINT on its own thread and stops the server then, also when the
// signal came before there was a server to stop.
class StopSignals {
 public:
  explicit StopSignals(const sigset_t& signals) : signals_(signals) {
    thread_ = std::thread([this] {
      int signal = 0;
      sigwait(&signals_, &signal);
      std::lock_guard lock(mutex_);
      signalled_ = true;
      if (server_) server_->Stop();
    });
  }
  // Ends the waiting thread when no signal came.
  ~StopSignals() {
    {
      std::lock_guard lock(mutex_);
      if (!signalled_) pthread_kill(thread_.native_handle(), SIGTERM);
    }
    thread_.join();
  }
  // The server a signal stops from now on; stopped at once when a signal came before.
  void Watch(ScoreServer* server) {
    std::lock_guard lock(mutex_);
    server_ = server;
    if (signalled_ && server_) server_->Stop();
  }

 private:
  const sigset_t signals_;
  std::mutex mutex_;
  bool signalled_ = false;
  ScoreServer* server_ = nullptr;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  // SIGTERM and SIGINT are taken by one thread that stops the server; every other thread
  // (all started below) has them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client that goes away mid-answer must not end the process.
  signal(SIGPIPE, SIG_IGN);

  ServerOptions options;
  options.Key = KORVANE_SCORE_KEY;
  std::string message;
  switch (ParseServerOptions(argc, argv, options, message)) {
    case ParseOutcome::Help: std::fputs(message.c_str(), stdout); return 0;
    case ParseOutcome::Error:
      std::fprintf(stderr, "korvane-scores: %s\n", message.c_str());
      return 2;
    case ParseOutcome::Run: break;
  }

  StopSignals signals(stopSignals);
  std::string error;
  std::unique_ptr<ScoreStore> store = ScoreStore::Open(options.Database, error);
  if (!store) {
    std::fprintf(stderr, "korvane-scores: %s\n", error.c_str());
    return 1;
  }
  auto server = std::make_unique<ScoreServer>(options, *store);
  if (!server->Bind(error)) {
    std::fprintf(stderr, "korvane-scores: %s\n", error.c_str());
    return 1;
  }
  signals.Watch(server.get());

  const bool v6 = options.Host.find(':') != std::string::npos;
  const std::string rateLimit =
      options.RateLimit ? std::to_string(options.RateLimit) + " results a minute" : "off";
  const std::string proxy = options.TrustProxy.empty()
                                ? ""
                                : ", client addresses from the proxy at " + options.TrustProxy;
  std::fprintf(stderr,
               "korvane-scores: listening on http://%s%s%s:%d, %s (%lld results), key %c, "
               "rate limit %s, at most %u connections (%u from one address)%s\n",
               v6 ? "[" : "", options.Host.c_str(), v6 ? "]" : "", server->Port(),
               store->Describe().c_str(), static_cast<long long>(store->Count()), options.Key,
               rateLimit.c_str(), server->ConnectionLimit(),
               ScoreServerLimits().ConnectionsPerAddress, proxy.c_str());
  server->Run();

  signals.Watch(nullptr);
  server.reset();
  store.reset();
  std::fprintf(stderr, "korvane-scores: stopped\n");
  return 0;
}
