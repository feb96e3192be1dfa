// korvane-scores: the world-table server. See ScoreServer.h for what it answers.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "BuildConfig.h"
#include "ScoreServer.h"
#include "ScoreStore.h"

int main(int argc, char** argv) {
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

  // SIGTERM and SIGINT are taken by one thread that stops the server; every other thread
  // (all started below) has them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client that goes away mid-answer must not end the process.
  signal(SIGPIPE, SIG_IGN);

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

  std::atomic<bool> signalled{false};
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    signalled = true;
    server->Stop();
  });

  std::fprintf(
      stderr,
      "korvane-scores: listening on http://%s:%d, database %s (%lld results), key %c, "
      "rate limit %s\n",
      options.Host.c_str(), server->Port(), options.Database.c_str(),
      static_cast<long long>(store->Count()), options.Key,
      options.RateLimit ? (std::to_string(options.RateLimit) + " a minute").c_str() : "off");
  server->Run();

  // Run also ends without a signal (the listening socket failed): wake the stopper.
  if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  server.reset();
  store.reset();
  std::fprintf(stderr, "korvane-scores: stopped\n");
  return 0;
}
