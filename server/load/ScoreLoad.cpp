// korvane-scores-load: measures the world-table server (or any server that answers the
// game's two requests) over loopback.
//
//   seed   --db FILE --count N            adds N results straight to the database
//   count  --db FILE                      prints the number of stored results
//   run    --url URL --clients C --seconds S [--keep-alive | --leave-open]
//          C clients send results as the game does, with the game's own HTTP client: a
//          token, then the result. With --keep-alive each client keeps its connection
//          open between submissions, as a game keeps it for its whole session; without,
//          each submission has a connection of its own.
//          With --leave-open each submission is a new player: a connection of its own
//          from its own address (127.0.1.1 onwards), the game's two requests with the
//          game's headers, and the connection left open afterwards, as a game leaves it,
//          until the server closes it (or, after 15 s or when 2,000 players wait, the
//          oldest player goes).
//   page   --url URL --times N [--pages 1,100,last]
//          fetches each page N times on one kept connection and reports the times
//   crowd  --port P --idle N --slow M --times K
//          opens N idle connections and M slow senders (one byte every 100 ms each) from
//          127.0.1.x, then times K page reads of a player at 127.0.0.1, each on a new
//          connection, while they are open
//   stream --port P --pid PID --mb N [--kind chunked|length|none]
//          one client sends an N MB request body (chunked, with a Content-Length, or a
//          POST without any length) while the server's resident size is sampled
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScorePage.h"
#include "ScoreStore.h"
#include "platform/Http.h"
#include "store/ScoreCode.h"
#include "support/RawHttp.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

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

std::unique_ptr<platform::HttpClient> GameClient() {
  auto http = platform::MakeCurlHttpClient();
  http->Accept = "text/html, */*";
  http->ContentType = "text/html";
  http->UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
  return http;
}

// The query of a result as the game sends it: a random player's name, score and message
// under the token of the version reply.
std::string ResultQuery(std::mt19937& rng, std::uniform_int_distribution<int32_t>& score, char key,
                        const std::string& versionReply) {
  std::string text = "type=0|name=" + RandomName(rng) + "|score=" + std::to_string(score(rng)) +
                     "|key=" + std::string(1, key) + "|p=" + FifthField(versionReply) +
                     "|add=" + RandomName(rng) + "|z=";
  while (text.size() % 5) text += '0';
  return "/cgi/version.pl?hs&prg=Korvane&inf=" + BitsToLetters(BytesToBits(text));
}

// Prints a run's figures (how: what the clients did) and the count the callers check; the
// exit status is 1 when any submission failed.
int Report(const std::string& how, int clients, Clock::time_point start,
           const std::vector<std::vector<double>>& latencies, long stored, long failed) {
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  auto at = [&](double q) { return all.empty() ? 0.0 : all[size_t(q * double(all.size() - 1))]; };
  std::printf(
      "clients %d (%s), %.1f s: %ld stored, %ld failed, %.0f submissions/s; "
      "per submission (two requests) median %.2f ms, p99 %.2f ms\n",
      clients, how.c_str(), elapsed, stored, failed, double(stored) / elapsed, at(0.5), at(0.99));
  std::printf("acknowledged=%ld\n", stored);
  return failed ? 1 : 0;
}

int Run(const std::string& url, int clients, double seconds, char key, bool keepAlive) {
  std::atomic<long> stored{0}, failed{0};
  clients = std::clamp(clients, 1, 256);
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      std::mt19937 rng(uint32_t(c) + 100);
      std::uniform_int_distribution<int32_t> score(0, 500000);
      std::unique_ptr<platform::HttpClient> http;
      while (Clock::now() < deadline) {
        const auto t0 = Clock::now();
        if (!http || !keepAlive) http = GameClient();
        const platform::HttpReply version = http->Get(url + "/cgi/version.pl?version&prg=Korvane");
        if (!version.Ok) {
          ++failed;
          continue;
        }
        const platform::HttpReply result =
            http->Get(url + ResultQuery(rng, score, key, version.Body));
        if (result.Ok) {
          ++stored;
          latencies[size_t(c)].push_back(MsSince(t0));
        } else {
          ++failed;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  return Report(keepAlive ? "one kept connection each" : "a connection per submission", clients,
                start, latencies, stored, failed);
}

// The nth player's address on loopback: 127.0.1.1, ..., 127.0.1.250, 127.0.2.1, ...
std::string PlayerAddress(long n) {
  n %= 250L * 200;
  return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250);
}

std::string GameRequest(const std::string& target) {
  return "GET " + target +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html, */*\r\nContent-Type: text/html\r\n"
         "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n";
}

// Players that leave their connection open, as the game does.
int RunLeavingOpen(int port, int clients, double seconds, char key) {
  std::atomic<long> stored{0}, failed{0}, players{0};
  clients = std::clamp(clients, 1, 256);
  // At most 2,000 players wait with their connection open at any time (the oldest goes
  // first): enough to hold up a server that gives each open connection a thread, and few
  // enough that such a server's threads do not overwhelm the machine.
  const size_t keepAtMost = std::max<size_t>(1, 2000 / size_t(clients));
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      std::mt19937 rng(uint32_t(c) + 100);
      std::uniform_int_distribution<int32_t> score(0, 500000);
      std::deque<std::pair<Clock::time_point, std::unique_ptr<RawConnection>>> leftOpen;
      while (Clock::now() < deadline) {
        while (!leftOpen.empty() &&
               (leftOpen.size() >= keepAtMost ||
                Clock::now() - leftOpen.front().first > std::chrono::seconds(15) ||
                leftOpen.front().second->WaitForClose(std::chrono::milliseconds(0))))
          leftOpen.pop_front();
        const auto t0 = Clock::now();
        auto conn = RawConnection::Open(port, PlayerAddress(players++));
        std::optional<RawAnswer> version, result;
        if (conn && conn->Send(GameRequest("/cgi/version.pl?version&prg=Korvane")))
          version = conn->Read(std::chrono::milliseconds(10000));
        if (version && version->Status == 200) {
          if (conn->Send(GameRequest(ResultQuery(rng, score, key, version->Body))))
            result = conn->Read(std::chrono::milliseconds(10000));
        }
        if (result && result->Status == 200) {
          ++stored;
          latencies[size_t(c)].push_back(MsSince(t0));
          leftOpen.emplace_back(Clock::now(), std::move(conn));
        } else {
          ++failed;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  return Report("a new player each time, connection left open", clients, start, latencies, stored,
                failed);
}

int Page(const std::string& url, int times, const std::string& pages) {
  auto http = platform::MakeCurlHttpClient();
  std::stringstream list(pages);
  for (std::string name; std::getline(list, name, ',');) {
    const int64_t page = name == "last" ? 999999999 : std::atoll(name.c_str());
    const std::string path = url + TablePageUrl(page);
    std::vector<double> ms;
    size_t bytes = 0;
    for (int i = 0; i < times; ++i) {
      const auto t0 = Clock::now();
      const platform::HttpReply res = http->Get(path);
      ms.push_back(MsSince(t0));
      if (!res.Ok) {
        std::fprintf(stderr, "korvane-scores-load: page %s failed: %s\n", name.c_str(),
                     res.Error.c_str());
        return 1;
      }
      bytes = res.Body.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("page %s (%zu bytes): median %.2f ms, p95 %.2f ms, max %.2f ms over %d fetches\n",
                name.c_str(), bytes, ms[ms.size() / 2], ms[size_t(double(ms.size() - 1) * 0.95)],
                ms.back(), times);
  }
  return 0;
}

// The nth other client address on loopback: 127.0.1.1, 127.0.1.2, ... 127.0.2.1, ...
std::string OtherAddress(int n) {
  return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250);
}

int Crowd(int port, int idle, int slow, int times) {
  constexpr int kPerAddress = 50;  // below the server's 64 from one address
  std::vector<std::unique_ptr<RawConnection>> idlers, slowpokes;
  for (int i = 0; i < idle; ++i)
    if (auto c = RawConnection::Open(port, OtherAddress(i / kPerAddress)))
      idlers.push_back(std::move(c));
  for (int i = 0; i < slow; ++i)
    if (auto c = RawConnection::Open(port, OtherAddress(1000 + i / kPerAddress)))
      slowpokes.push_back(std::move(c));
  std::atomic<bool> done{false};
  std::thread dripper([&] {
    const std::string request =
        "GET /cgi/version.pl?prg=Korvane&show&type=0 HTTP/1.1\r\nHost: x\r\nX-Slow: ";
    for (size_t sent = 0; !done; ++sent) {
      for (auto& c : slowpokes)
        c->Send(std::string(1, sent < request.size() ? request[sent] : 'a'),
                std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<double> ms;
  int failed = 0;
  for (int i = 0; i < times; ++i) {
    const auto t0 = Clock::now();
    const auto answer = RawGet(port, "/cgi/version.pl?prg=Korvane&show&type=0");
    ms.push_back(MsSince(t0));
    if (!answer || answer->Status != 200) ++failed;
  }
  auto open = [](const std::vector<std::unique_ptr<RawConnection>>& list) {
    int n = 0;
    for (const auto& c : list) n += !c->WaitForClose(std::chrono::milliseconds(0));
    return n;
  };
  const int idleOpen = open(idlers), slowOpen = open(slowpokes);
  done = true;
  dripper.join();
  std::sort(ms.begin(), ms.end());
  std::printf(
      "page beside %d idle and %d slow connections (still open after the reads: %d and %d): "
      "median %.2f ms, max %.2f ms over %d reads, %d failed\n",
      int(idlers.size()), int(slowpokes.size()), idleOpen, slowOpen, ms[ms.size() / 2], ms.back(),
      times, failed);
  return failed ? 1 : 0;
}

long ResidentKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

int Stream(int port, int pid, long mb, const std::string& kind) {
  const long before = ResidentKb(pid);
  std::atomic<long> highest{before};
  std::atomic<bool> done{false};
  std::thread sampler([&] {
    while (!done) {
      highest = std::max(highest.load(), ResidentKb(pid));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const long total = mb * 1024 * 1024;
  std::string head = kind == "none" ? "POST" : "GET";
  head += " /cgi/version.pl?prg=Korvane&show&type=0 HTTP/1.1\r\nHost: x\r\n";
  if (kind == "chunked") head += "Transfer-Encoding: chunked\r\n";
  if (kind == "length") head += "Content-Length: " + std::to_string(total) + "\r\n";
  head += "\r\n";
  const auto t0 = Clock::now();
  auto c = RawConnection::Open(port);
  long sent = 0;
  bool accepted = c && c->Send(head);
  const std::string block(65536, 'a');
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", block.size());
  const std::string chunk = kind == "chunked" ? size + block + "\r\n" : block;
  while (accepted && sent < total) {
    accepted = c->Send(chunk, std::chrono::milliseconds(2000));
    if (accepted) sent += long(block.size());
  }
  const auto answer = c ? c->Read(std::chrono::milliseconds(2000)) : std::nullopt;
  const double took = MsSince(t0);
  done = true;
  sampler.join();
  std::printf(
      "%ld MB body (%s): %.1f MB of it left the client (into the system's buffers) before the "
      "server answered %d and closed, after %.0f ms; resident %.1f MB before, at most %.1f MB "
      "during (+%.1f MB)\n",
      mb, kind.c_str(), double(sent) / 1048576.0, answer ? answer->Status : 0, took,
      double(before) / 1024.0, double(highest.load()) / 1024.0,
      double(highest.load() - before) / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "seed")
    return Seed(Arg(argc, argv, "--db", ""), std::atol(Arg(argc, argv, "--count", "0").c_str()));
  if (mode == "count") return Count(Arg(argc, argv, "--db", ""));
  if (mode == "run" && std::find(argv, argv + argc, std::string("--leave-open")) != argv + argc) {
    const std::string url = Arg(argc, argv, "--url", "http://127.0.0.1:8642");
    return RunLeavingOpen(std::atoi(url.substr(url.rfind(':') + 1).c_str()),
                          std::atoi(Arg(argc, argv, "--clients", "8").c_str()),
                          std::atof(Arg(argc, argv, "--seconds", "10").c_str()),
                          Arg(argc, argv, "--key", "K")[0]);
  }
  if (mode == "run")
    return Run(Arg(argc, argv, "--url", "http://127.0.0.1:8642"),
               std::atoi(Arg(argc, argv, "--clients", "8").c_str()),
               std::atof(Arg(argc, argv, "--seconds", "10").c_str()),
               Arg(argc, argv, "--key", "K")[0],
               std::find(argv, argv + argc, std::string("--keep-alive")) != argv + argc);
  if (mode == "page")
    return Page(Arg(argc, argv, "--url", "http://127.0.0.1:8642"),
                std::atoi(Arg(argc, argv, "--times", "50").c_str()),
                Arg(argc, argv, "--pages", "1,100,last"));
  if (mode == "crowd")
    return Crowd(std::atoi(Arg(argc, argv, "--port", "8642").c_str()),
                 std::atoi(Arg(argc, argv, "--idle", "1000").c_str()),
                 std::atoi(Arg(argc, argv, "--slow", "64").c_str()),
                 std::atoi(Arg(argc, argv, "--times", "20").c_str()));
  if (mode == "stream")
    return Stream(std::atoi(Arg(argc, argv, "--port", "8642").c_str()),
                  std::atoi(Arg(argc, argv, "--pid", "0").c_str()),
                  std::atol(Arg(argc, argv, "--mb", "50").c_str()),
                  Arg(argc, argv, "--kind", "chunked"));
  std::fprintf(stderr, "usage: korvane-scores-load seed|count|run|page|crowd|stream [options]\n");
  return 2;
}
