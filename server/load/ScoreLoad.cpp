// korvane-scores-load: measures the world-table server over loopback.
//
//   seed  --db FILE --count N                 adds N results straight to the database
//   run   --url URL --clients C --seconds S   C clients send results as the game does
//         [--keep-alive]                      (token, then result, on a new connection
//                                             each time) for S seconds; with --keep-alive
//                                             each client keeps one connection
//   page  --url URL --times N                 fetches the first and a deep table page N
//                                             times each and reports the times
//   count --db FILE                           prints the number of stored results
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ScorePage.h"
#include "ScoreStore.h"
#include "store/ScoreCode.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Arg(int argc, char** argv, const std::string& name, const std::string& fallback) {
  for (int i = 2; i + 1 < argc; ++i)
    if (argv[i] == name) return argv[i + 1];
  return fallback;
}

std::string RandomName(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(1, 10), letter('A', 'Z');
  std::string name(size_t(length(rng)), 'A');
  for (char& c : name) c = char(letter(rng));
  return name;
}

int Seed(const std::string& db, long count) {
  std::string error;
  auto store = ScoreStore::Open(db, error);
  if (!store) {
    std::fprintf(stderr, "korvane-scores-load: %s\n", error.c_str());
    return 1;
  }
  std::mt19937 rng(1);
  std::uniform_int_distribution<int32_t> score(0, 500000);
  const int64_t now = std::time(nullptr);
  for (long done = 0; done < count;) {
    std::vector<StoredResult> chunk;
    for (; done < count && chunk.size() < 10000; ++done)
      chunk.push_back({0, RandomName(rng), score(rng), RandomName(rng), now - done});
    if (!store->AddMany(chunk)) {
      std::fprintf(stderr, "korvane-scores-load: seeding failed\n");
      return 1;
    }
  }
  std::printf("seeded %ld results, %lld in the table\n", count,
              static_cast<long long>(store->Count()));
  return 0;
}

int Count(const std::string& db) {
  std::string error;
  auto store = ScoreStore::Open(db, error);
  if (!store) {
    std::fprintf(stderr, "korvane-scores-load: %s\n", error.c_str());
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(store->Count()));
  return 0;
}

// The fifth "|"-separated field, as the game takes it.
std::string FifthField(std::string reply) {
  std::string field;
  for (int pass = 0; pass < 5; ++pass) {
    const size_t bar = reply.find('|');
    if (bar == std::string::npos) {
      field.clear();
      continue;
    }
    field = reply.substr(0, bar);
    reply.erase(0, bar + 1);
  }
  return field;
}

int Run(const std::string& url, int clients, double seconds, char key, bool keepAlive) {
  std::atomic<long> stored{0}, failed{0};
  std::vector<double> latencies[64];
  clients = std::clamp(clients, 1, 64);
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      std::mt19937 rng(uint32_t(c) + 100);
      std::uniform_int_distribution<int32_t> score(0, 500000);
      std::unique_ptr<httplib::Client> client;
      while (Clock::now() < deadline) {
        const auto t0 = Clock::now();
        if (!client || !keepAlive) {
          client = std::make_unique<httplib::Client>(url);
          client->set_keep_alive(true);  // the two requests of one submission share it
          client->set_tcp_nodelay(true);
          client->set_connection_timeout(3);
          client->set_read_timeout(10);
        }
        httplib::Client& http = *client;
        auto version = http.Get("/cgi/version.pl?version&prg=Korvane");
        if (!version || version->status != 200) {
          ++failed;
          continue;
        }
        std::string text = "type=0|name=" + RandomName(rng) +
                           "|score=" + std::to_string(score(rng)) + "|key=" + std::string(1, key) +
                           "|p=" + FifthField(version->body) + "|add=" + RandomName(rng) + "|z=";
        while (text.size() % 5) text += '0';
        auto result =
            http.Get("/cgi/version.pl?hs&prg=Korvane&inf=" + BitsToLetters(BytesToBits(text)));
        if (result && result->status == 200) {
          ++stored;
          latencies[c].push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        } else {
          ++failed;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  auto at = [&](double q) { return all.empty() ? 0.0 : all[size_t(q * double(all.size() - 1))]; };
  std::printf(
      "clients %d (%s), %.1f s: %ld stored, %ld failed, %.0f submissions/s; "
      "per submission (two requests) median %.2f ms, p99 %.2f ms\n",
      clients, keepAlive ? "one connection each" : "a connection per submission", elapsed,
      stored.load(), failed.load(), double(stored) / elapsed, at(0.5), at(0.99));
  std::printf("acknowledged=%ld\n", stored.load());
  return failed ? 1 : 0;
}

int Page(const std::string& url, int times) {
  httplib::Client http(url);
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);
  auto first = http.Get(std::string(kTablePath));
  if (!first || first->status != 200) {
    std::fprintf(stderr, "korvane-scores-load: the page does not answer\n");
    return 1;
  }
  // The first page, one in the middle of 100,000 results, and the last (a page past the
  // end shows the last one).
  for (const int64_t page : {int64_t(1), int64_t(1000), int64_t(999999999)}) {
    const std::string path = TablePageUrl(page);
    std::vector<double> ms;
    size_t bytes = 0;
    for (int i = 0; i < times; ++i) {
      const auto t0 = Clock::now();
      auto res = http.Get(path);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      if (!res || res->status != 200) {
        std::fprintf(stderr, "korvane-scores-load: page %lld failed\n",
                     static_cast<long long>(page));
        return 1;
      }
      bytes = res->body.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("page %s (%zu bytes): median %.2f ms, p95 %.2f ms, max %.2f ms over %d fetches\n",
                page == 999999999 ? "last" : std::to_string(page).c_str(), bytes, ms[ms.size() / 2],
                ms[size_t(double(ms.size() - 1) * 0.95)], ms.back(), times);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "seed")
    return Seed(Arg(argc, argv, "--db", ""), std::atol(Arg(argc, argv, "--count", "0").c_str()));
  if (mode == "count") return Count(Arg(argc, argv, "--db", ""));
  if (mode == "run")
    return Run(Arg(argc, argv, "--url", "http://127.0.0.1:8642"),
               std::atoi(Arg(argc, argv, "--clients", "8").c_str()),
               std::atof(Arg(argc, argv, "--seconds", "10").c_str()),
               Arg(argc, argv, "--key", "K")[0],
               std::find(argv, argv + argc, std::string("--keep-alive")) != argv + argc);
  if (mode == "page")
    return Page(Arg(argc, argv, "--url", "http://127.0.0.1:8642"),
                std::atoi(Arg(argc, argv, "--times", "50").c_str()));
  std::fprintf(stderr, "usage: korvane-scores-load seed|run|page|count [options]\n");
  return 2;
}
