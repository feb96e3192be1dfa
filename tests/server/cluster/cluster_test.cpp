// The world table beyond one process, with the real parts: two korvane-scores programs on
// one PostgreSQL database, started as the systemd unit starts them (--trust-proxy
// 127.0.0.1, the shipped limits), behind nginx running the shipped site. Tokens cross from
// one process to the other and are used once; load on both stores every acknowledged
// result once, also while one process is killed; nginx passes the client's address and
// keeps its limits; and the game's own client sends a result through it.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "BuildConfig.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "store/ScoreCode.h"
#include "store/Settings.h"
#include "store/Submit.h"
#include "support/RawHttp.h"
#include "support/ScoreServerProcess.h"
#include "support/TestServices.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

const std::string kVersion = "/cgi/version.pl?version&prg=Korvane";
const std::string kPage = "/cgi/version.pl?prg=Korvane&show&type=0";
const std::string kSubmit = "/cgi/version.pl?hs&prg=Korvane&inf=";
const char kKey = KORVANE_SCORE_KEY;

std::string FifthField(std::string reply) {
  for (int i = 0; i < 4; ++i) reply.erase(0, reply.find('|') + 1);
  return reply.substr(0, reply.find('|'));
}

std::string Letters(const std::string& name, int score, const std::string& token) {
  std::string text = "type=0|name=" + name + "|score=" + std::to_string(score) + "|key=" + kKey +
                     "|p=" + token + "|add=|z=";
  while (text.size() % 5) text += '0';
  return BitsToLetters(BytesToBits(text));
}

// The nth client address on loopback from 127.0.3.1 on: every player comes from an address
// of its own, as players do, so that no per-address limit is what a test measures.
std::string PlayerAddress(int n) {
  return "127.0." + std::to_string(3 + n / 250) + "." + std::to_string(1 + n % 250);
}

class Cluster : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(services.Ok) << services.Error;
    ASSERT_TRUE(db) << db.Error();
    for (int i = 0; i < 2; ++i) {
      Start(i);
      ASSERT_TRUE(processes[i]->Started()) << processes[i]->Log();
    }
  }

  // Stopped as a service manager stops them, so that nginx finds their kept connections
  // closed rather than dead when the next test begins.
  void TearDown() override {
    for (auto& p : processes)
      if (p) p->Stop(SIGTERM);
  }

  // A process as the unit starts it, on the i-th port nginx passes requests to.
  void Start(int i) {
    processes[i] = std::make_unique<ScoreServerProcess>(
        KORVANE_SCORES_EXE,
        std::vector<std::string>{"--port", std::to_string(services.UpstreamPorts[size_t(i)]),
                                 "--db", db.Uri(), "--trust-proxy", "127.0.0.1"});
  }
  int PortOf(int i) const { return services.UpstreamPorts[size_t(i)]; }

  // A request through nginx, or straight to process i, from a client address.
  std::optional<RawAnswer> Through(const std::string& target, const std::string& from,
                                   const std::string& headers = "",
                                   const std::string& method = "GET") {
    return RawGet(services.NginxPort, target, method, from, headers);
  }
  std::optional<RawAnswer> At(int i, const std::string& target, const std::string& from) {
    return RawGet(PortOf(i), target, "GET", from);
  }
  static int StatusOf(const std::optional<RawAnswer>& a) { return a ? a->Status : -1; }
  std::string TokenAt(int i, const std::string& from) {
    const auto a = At(i, kVersion, from);
    return a && a->Status == 200 ? FifthField(a->Body) : "";
  }

  // Waits until nginx passes requests to both processes: after a process has failed, the
  // site leaves it out for five seconds.
  bool NginxUsesBoth() {
    const auto until = Clock::now() + std::chrono::seconds(10);
    for (int n = 0; Clock::now() < until; ++n) {
      Through(kPage, PlayerAddress(5000 + n % 1000));
      if (processes[0]->Log().find(" via 127.0.0.1 GET ") != std::string::npos &&
          processes[1]->Log().find(" via 127.0.0.1 GET ") != std::string::npos)
        return true;
      std::this_thread::sleep_for(Ms(50));
    }
    return false;
  }

  // How many times each name is stored.
  std::map<std::string, int> StoredNames() {
    std::vector<std::vector<std::string>> rows;
    std::string error;
    EXPECT_TRUE(db.Sql("SELECT name, COUNT(*) FROM results GROUP BY name", &error, &rows)) << error;
    std::map<std::string, int> names;
    for (const auto& row : rows) names[row[0]] = std::atoi(row[1].c_str());
    return names;
  }

  // Players sending results through nginx from threads threads for seconds: each player
  // a new address and a connection of its own carrying the token request and the result,
  // as the game sends them. midway runs once, after half the time. The names of the results
  // answered 200, and how many of them were answered after midway.
  struct Load {
    std::set<std::string> acknowledged;
    int afterMidway = 0;
    int failed = 0;
  };
  Load SendLoad(int threads, Ms duration, const std::function<void()>& midway = {}) {
    Load load;
    std::mutex mutex;
    std::atomic<int> players{0};
    std::atomic<bool> pastMidway{false};
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t) {
      clients.emplace_back([&, t] {
        for (int n = 0; Clock::now() - start < duration; ++n) {
          const std::string name = "L" + std::to_string(t) + "N" + std::to_string(n);
          auto c = RawConnection::Open(services.NginxPort, PlayerAddress(players++));
          std::optional<RawAnswer> version, stored;
          const bool after = pastMidway;
          if (c && c->Send("GET " + kVersion + " HTTP/1.1\r\nHost: x\r\n\r\n"))
            version = c->Read(Ms(10000));
          if (version && version->Status == 200 &&
              c->Send("GET " + kSubmit + Letters(name, n, FifthField(version->Body)) +
                      " HTTP/1.1\r\nHost: x\r\n\r\n"))
            stored = c->Read(Ms(10000));
          std::lock_guard lock(mutex);
          if (stored && stored->Status == 200) {
            load.acknowledged.insert(name);
            load.afterMidway += after;
          } else {
            ++load.failed;
          }
        }
      });
    }
    if (midway) {
      std::this_thread::sleep_for(duration / 2);
      midway();
      pastMidway = true;
    }
    for (auto& c : clients) c.join();
    return load;
  }

  const TestServices& services = TestServices::Get();
  TestDatabase db;
  std::unique_ptr<ScoreServerProcess> processes[2];
};

TEST_F(Cluster, EachProcessNamesItsDatabaseWhenItListens) {
  const std::string line = "PostgreSQL database " + db.Name() +
                           " on 127.0.0.1:" + std::to_string(services.PgPort) +
                           " as korvane (0 results)";
  for (auto& p : processes) {
    EXPECT_NE(p->Log().find(line), std::string::npos) << p->Log();
    EXPECT_NE(p->Log().find("client addresses from the proxy at 127.0.0.1"), std::string::npos);
  }
}

TEST_F(Cluster, ATokenFromOneProcessIsTakenByTheOtherOnce) {
  const std::string token = TokenAt(0, "127.0.2.1");
  ASSERT_EQ(token.size(), 56u);
  const std::string result = kSubmit + Letters("CROSSED", 77, token);
  EXPECT_EQ(StatusOf(At(1, result, "127.0.2.1")), 200) << "made by the first, used at the second";
  EXPECT_EQ(StatusOf(At(1, result, "127.0.2.2")), 409) << "replayed at the second";
  EXPECT_EQ(StatusOf(At(0, result, "127.0.2.3")), 409) << "replayed at the first";
  EXPECT_EQ(StatusOf(Through(result, "127.0.2.4")), 409) << "replayed through nginx";
  const auto page = Through(kPage, "127.0.2.5");
  ASSERT_TRUE(page && page->Status == 200);
  EXPECT_NE(page->Body.find("CROSSED"), std::string::npos);
  EXPECT_NE(page->Body.find("1 result<"), std::string::npos) << "stored once";

  // A token made for another database does not pass here.
  TestDatabase other;
  ASSERT_TRUE(other) << other.Error();
  ScoreServerProcess stranger(KORVANE_SCORES_EXE, {"--port", "0", "--db", other.Uri()});
  ASSERT_TRUE(stranger.Started()) << stranger.Log();
  const auto foreign = RawGet(stranger.Port(), kVersion);
  ASSERT_TRUE(foreign && foreign->Status == 200);
  EXPECT_EQ(
      StatusOf(At(0, kSubmit + Letters("FOREIGN", 1, FifthField(foreign->Body)), "127.0.2.6")),
      409);
}

TEST_F(Cluster, TwoProcessesRacingWithOneTokenStoreOneResult) {
  constexpr int kTokens = 40;
  int stored = 0, refused = 0, other = 0;
  for (int n = 0; n < kTokens; ++n) {
    const std::string token = TokenAt(n % 2, PlayerAddress(n));
    ASSERT_FALSE(token.empty());
    const std::string result = kSubmit + Letters("RACE" + std::to_string(n), n, token);
    std::barrier both(2);
    int statuses[2] = {0, 0};
    auto send = [&](int i) {
      both.arrive_and_wait();
      statuses[i] = StatusOf(At(i, result, PlayerAddress(1000 + 2 * n + i)));
    };
    std::thread second(send, 1);
    send(0);
    second.join();
    for (const int s : statuses) (s == 200 ? stored : s == 409 ? refused : other)++;
  }
  EXPECT_EQ(stored, kTokens);
  EXPECT_EQ(refused, kTokens);
  EXPECT_EQ(other, 0);
  const auto names = StoredNames();
  EXPECT_EQ(names.size(), size_t(kTokens));
  for (const auto& [name, times] : names) EXPECT_EQ(times, 1) << name;
}

TEST_F(Cluster, LoadOnBothProcessesStoresEveryAcknowledgedResultOnce) {
  ASSERT_TRUE(NginxUsesBoth());
  const Load load = SendLoad(12, Ms(3000));
  EXPECT_GT(load.acknowledged.size(), 200u);
  EXPECT_EQ(load.failed, 0);
  const auto names = StoredNames();
  EXPECT_EQ(names.size(), load.acknowledged.size());
  for (const std::string& name : load.acknowledged) {
    const auto it = names.find(name);
    ASSERT_NE(it, names.end()) << name << " was acknowledged and is not stored";
    EXPECT_EQ(it->second, 1) << name;
  }
  // nginx shared the work between the two.
  for (auto& p : processes) {
    const std::string log = p->Log();
    size_t results = 0;
    for (size_t at = log.find(kSubmit); at != std::string::npos; at = log.find(kSubmit, at + 1))
      ++results;
    EXPECT_GT(results, load.acknowledged.size() / 5) << "one process took almost all";
  }
}

TEST_F(Cluster, AProcessKilledUnderLoadLosesNoAcknowledgedResultAndTheOtherGoesOn) {
  ASSERT_TRUE(NginxUsesBoth());
  const Load load =
      SendLoad(12, Ms(4000), [&] { EXPECT_EQ(processes[0]->Stop(SIGKILL), -SIGKILL); });
  EXPECT_GT(load.afterMidway, 100) << "the other process went on";
  const auto names = StoredNames();
  for (const std::string& name : load.acknowledged) {
    const auto it = names.find(name);
    ASSERT_NE(it, names.end()) << name << " was acknowledged and is lost";
  }
  // Whatever was stored, acknowledged or not (an answer cut off by the kill), is stored once.
  for (const auto& [name, times] : names) EXPECT_EQ(times, 1) << name;
  std::printf("[          ] %zu acknowledged (%d after the kill), %d failed, %zu stored\n",
              load.acknowledged.size(), load.afterMidway, load.failed, names.size());
}

TEST_F(Cluster, NginxPassesTheClientsAddressAndKeepsItsLimits) {
  const auto plain = Through(kPage, "127.0.4.1");
  ASSERT_TRUE(plain && plain->Status == 200);
  std::string manyRanges = "Range: bytes=0-";
  for (int i = 0; i < 500; ++i) manyRanges += ",0-";
  struct Case {
    std::string target, headers, method, body;
    int status;
    const char* what;
  } cases[] = {
      {kPage, "Range: bytes=0-10\r\n", "GET", "", 200, "a range: the whole page"},
      {kPage, manyRanges + "\r\n", "GET", "", 200, "many ranges: the whole page once"},
      {kPage, "Content-Length: 2048\r\n", "GET", std::string(2048, 'x'), 413, "a body"},
      {kPage, "Content-Length: 5\r\n", "POST", "x=1&y", 403, "another method"},
      {kPage, "X-Big: " + std::string(10000, 'a') + "\r\n", "GET", "", 400,
       "a header longer than the site allows"},
      {"/elsewhere", "", "GET", "", 404, "a path that is not the table's"},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto conn = RawConnection::Open(services.NginxPort, "127.0.4." + std::to_string(10 + n++));
    ASSERT_TRUE(conn) << c.what;
    ASSERT_TRUE(conn->Send(c.method + " " + c.target + " HTTP/1.1\r\nHost: x\r\n" + c.headers +
                           "Connection: close\r\n\r\n" + c.body))
        << c.what;
    const auto a = conn->Read(Ms(5000));
    ASSERT_TRUE(a) << c.what;
    EXPECT_EQ(a->Status, c.status) << c.what;
    if (c.status == 200) {
      EXPECT_EQ(a->Body, plain->Body) << c.what;
      EXPECT_EQ(a->Header("Content-Range"), "") << c.what;
    }
  }
  for (auto& p : processes) {
    EXPECT_EQ(p->Log().find("POST"), std::string::npos) << "nginx stopped it";
    EXPECT_EQ(p->Log().find("/elsewhere"), std::string::npos);
  }

  // The client's address reaches the processes; a client's own X-Real-IP does not. (A
  // process writes its line once the answer is out.)
  ASSERT_EQ(StatusOf(Through(kVersion, "127.0.4.7", "X-Real-IP: 10.9.9.9\r\n")), 200);
  const std::string line = "127.0.4.7 via 127.0.0.1 GET " + kVersion;
  std::string logs;
  for (int i = 0; i < 200 && logs.find(line) == std::string::npos; ++i) {
    std::this_thread::sleep_for(Ms(10));
    logs = processes[0]->Log() + processes[1]->Log();
  }
  EXPECT_NE(logs.find(line), std::string::npos) << logs;
  EXPECT_EQ(logs.find("10.9.9.9"), std::string::npos);

  // Token requests in a rush from one address: nginx refuses some before the processes
  // see them; another address is not held up.
  int passed = 0, limited = 0;
  for (int i = 0; i < 40; ++i) {
    const int status = StatusOf(Through(kVersion, "127.0.4.8"));
    passed += status == 200;
    limited += status == 429;
  }
  EXPECT_GT(passed, 0);
  EXPECT_GT(limited, 0);
  EXPECT_EQ(passed + limited, 40);
  EXPECT_EQ(StatusOf(Through(kVersion, "127.0.4.9")), 200);
}

TEST_F(Cluster, TheGamesOwnClientSendsAResultThroughNginx) {
  platform::UseHeadlessPlatform();
  platform::UseCurlHttp();
  Options = TOptions{};
  Options.AddText = "VIANGINX";
  ScoreServerAddress = "http://127.0.0.1:" + std::to_string(services.NginxPort);
  const bool sent = SubmitScore("GAMER", 31337);
  ScoreServerAddress = KORVANE_SCORE_SERVER;
  EXPECT_TRUE(sent);
  const auto names = StoredNames();
  EXPECT_EQ(names.count("GAMER"), 1u);
  const auto page = Through(kPage, "127.0.4.20");
  ASSERT_TRUE(page && page->Status == 200);
  EXPECT_NE(page->Body.find("VIANGINX"), std::string::npos);
  EXPECT_NE(page->Body.find("31337"), std::string::npos);
}

}  // namespace
