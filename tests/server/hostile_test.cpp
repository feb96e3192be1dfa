// The real korvane-scores program against hostile clients, through real sockets on
// loopback: requests without end, bodies it never asked for, wrong methods, many ranges,
// slow senders, an idle crowd and one address with too many connections. Each case has the
// answer it must get and a bound on the server's memory or on time; meanwhile a player at
// another address is served as usual.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "store/ScoreCode.h"
#include "support/RawHttp.h"
#include "support/ScoreServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

const std::string kPage = "/cgi/version.pl?prg=Korvane&show&type=0";
const std::string kVersion = "/cgi/version.pl?version&prg=Korvane";
constexpr size_t kMB = 1024 * 1024;

long ResidentKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The highest resident size of a process while it runs, sampled every 5 ms.
class ResidentPeak {
 public:
  explicit ResidentPeak(int pid) : pid_(pid), peak_(ResidentKb(pid)) {
    thread_ = std::thread([this] {
      while (!done_) {
        peak_ = std::max(peak_.load(), ResidentKb(pid_));
        std::this_thread::sleep_for(Ms(5));
      }
    });
  }
  ~ResidentPeak() { Finish(); }
  long Finish() {
    if (thread_.joinable()) {
      done_ = true;
      thread_.join();
    }
    return peak_;
  }

 private:
  const int pid_;
  std::atomic<long> peak_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

std::string FifthField(std::string reply) {
  for (int i = 0; i < 4; ++i) reply.erase(0, reply.find('|') + 1);
  return reply.substr(0, reply.find('|'));
}

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<ScoreServerProcess>(
        KORVANE_SCORES_EXE, std::vector<std::string>{"--port", "0", "--db", folder / "s.db"});
    ASSERT_TRUE(server->Started()) << server->Log();
    port = server->Port();
  }

  // A player's whole submission (token, then result) and a page read, each on a connection
  // of its own, as a game and a browser make them; the longest of the three in ms, or -1
  // when one failed.
  double PlayerRound(const std::string& name) {
    const auto t0 = Clock::now();
    const auto version = RawGet(port, kVersion);
    if (!version || version->Status != 200) return -1;
    std::string text =
        "type=0|name=" + name + "|score=1|key=K|p=" + FifthField(version->Body) + "|add=|z=";
    while (text.size() % 5) text += '0';
    const auto t1 = Clock::now();
    const auto stored =
        RawGet(port, "/cgi/version.pl?hs&prg=Korvane&inf=" + BitsToLetters(BytesToBits(text)));
    if (!stored || stored->Status != 200) return -1;
    const auto t2 = Clock::now();
    const auto page = RawGet(port, kPage);
    if (!page || page->Status != 200) return -1;
    const auto t3 = Clock::now();
    return std::max({std::chrono::duration<double, std::milli>(t1 - t0).count(),
                     std::chrono::duration<double, std::milli>(t2 - t1).count(),
                     std::chrono::duration<double, std::milli>(t3 - t2).count()});
  }

  TempFolder folder;
  std::unique_ptr<ScoreServerProcess> server;
  int port = 0;
};

TEST_F(Hostile, EachHostileRequestGetsItsAnswerWithinItsBounds) {
  enum class Body { None, Bytes, Chunks, HeaderLines };
  struct Case {
    const char* what;
    std::string head;  // sent first
    Body body;         // then streamed, up to 50 MB or until the server closes
    int status;
    std::string allow;  // the Allow header the answer must carry ("" for none)
  } cases[] = {
      {"an endless request line", "GET /", Body::Bytes, 414, ""},
      {"an endless header line", "GET / HTTP/1.1\r\nHost: x\r\nX-Long: ", Body::Bytes, 431, ""},
      {"endless header lines", "GET / HTTP/1.1\r\nHost: x\r\n", Body::HeaderLines, 431, ""},
      {"a chunked body on a GET",
       "GET " + kPage + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", Body::Chunks,
       413, ""},
      {"a 50 MB body on a GET",
       "GET " + kPage + " HTTP/1.1\r\nHost: x\r\nContent-Length: 52428800\r\n\r\n", Body::Bytes,
       413, ""},
      {"a 50 MB POST", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 52428800\r\n\r\n",
       Body::Bytes, 405, "GET, HEAD"},
      {"a chunked POST", "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
       Body::Chunks, 405, "GET, HEAD"},
      {"a POST with a body and no length", "POST / HTTP/1.1\r\nHost: x\r\n\r\n", Body::Bytes, 405,
       "GET, HEAD"},
      // Just past the 16 KiB a connection may hold for its request line and headers.
      {"a request line of 17 KiB",
       "GET " + kPage + "&x=" + std::string(17 * 1024, 'y') + " HTTP/1.1\r\nHost: x\r\n\r\n",
       Body::None, 414, ""},
      {"17 KiB of headers",
       "GET " + kPage + " HTTP/1.1\r\nHost: x\r\nCookie: " + std::string(17 * 1024, 'c') +
           "\r\n\r\n",
       Body::None, 431, ""},
      {"PUT", "PUT / HTTP/1.1\r\nHost: x\r\n\r\n", Body::None, 405, "GET, HEAD"},
      {"DELETE", "DELETE " + kPage + " HTTP/1.1\r\nHost: x\r\n\r\n", Body::None, 405, "GET, HEAD"},
      {"OPTIONS", "OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n", Body::None, 405, "GET, HEAD"},
      {"TRACE", "TRACE / HTTP/1.1\r\nHost: x\r\n\r\n", Body::None, 405, "GET, HEAD"},
      {"PATCH", "PATCH / HTTP/1.1\r\nHost: x\r\n\r\n", Body::None, 405, "GET, HEAD"},
      {"CONNECT", "CONNECT 127.0.0.1:80 HTTP/1.1\r\nHost: x\r\n\r\n", Body::None, 405, "GET, HEAD"},
      {"a made-up method", "BREW / HTTP/1.1\r\nHost: x\r\n\r\n", Body::None, 405, "GET, HEAD"},
  };
  const std::string bytes(64 * 1024, 'a');
  const std::string chunk = "10000\r\n" + bytes + "\r\n";
  std::string lines;
  while (lines.size() < bytes.size()) lines += "X-Many: b\r\n";

  for (const Case& c : cases) {
    const long before = ResidentKb(server->Pid());
    ResidentPeak peak(server->Pid());
    const auto t0 = Clock::now();
    auto conn = RawConnection::Open(port, "127.0.1.200");
    ASSERT_TRUE(conn) << c.what;
    bool open = conn->Send(c.head);
    const std::string& piece = c.body == Body::Chunks        ? chunk
                               : c.body == Body::HeaderLines ? lines
                                                             : bytes;
    while (open && c.body != Body::None && conn->Sent() < 50 * kMB)
      open = conn->Send(piece, Ms(2000));
    const auto answer = conn->Read(Ms(3000));
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const long grown = peak.Finish() - before;

    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->Status, c.status) << c.what;
    EXPECT_EQ(answer->Header("Allow"), c.allow) << c.what;
    EXPECT_LT(seconds, 3.0) << c.what;
    EXPECT_LT(grown, 5 * 1024) << c.what << ": resident size grew by " << grown << " kB";
    if (c.body != Body::None) {
      // The connection ends with the answer; what the kernel's buffers took is all the
      // server ever saw of the 50 MB.
      EXPECT_TRUE(conn->WaitForClose(Ms(2000))) << c.what;
      EXPECT_LT(conn->Sent(), 32 * kMB) << c.what;
    }
    EXPECT_GT(PlayerRound("AFTER"), 0) << "a player is served after " << c.what;
  }
}

TEST_F(Hostile, ManyRangesGetTheWholePageOnce) {
  std::string ranges = "bytes=0-";
  while (ranges.size() < 8000) ranges += ",0-";  // about 2,700 ranges
  const auto plain = RawGet(port, kPage);
  const auto ranged = RawGet(port, kPage, "GET", "127.0.0.1", "Range: " + ranges + "\r\n");
  ASSERT_TRUE(plain && ranged);
  EXPECT_EQ(ranged->Status, 200);
  EXPECT_EQ(ranged->Body, plain->Body);
  EXPECT_EQ(ranged->Header("Content-Range"), "");
}

TEST_F(Hostile, OrdinaryBrowserHeadersAndLongTargetsFitTheLimits) {
  // A browser with 2 KB of cookies, and a page address of 8 KB: within the 16 KiB each
  // connection may hold.
  const std::string cookies = "Cookie: c=" + std::string(2048, 'x') + "\r\n" +
                              "User-Agent: Mozilla/5.0 (X11; Linux x86_64) Chromium\r\n" +
                              "Accept: text/html,application/xhtml+xml\r\nAccept-Language: en\r\n";
  const auto browser = RawGet(port, kPage, "GET", "127.0.0.1", cookies);
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->Status, 200);
  const auto longTarget = RawGet(port, kPage + "&x=" + std::string(8000, 'y'));
  ASSERT_TRUE(longTarget);
  EXPECT_EQ(longTarget->Status, 200);
}

TEST_F(Hostile, SlowSendersBesideAPlayerDoNotHoldHimUp) {
  // 64 connections from two addresses, each sending one byte of a request every 100 ms.
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 64; ++i) {
    auto c = RawConnection::Open(port, i < 32 ? "127.0.1.10" : "127.0.1.11");
    ASSERT_TRUE(c) << i;
    slow.push_back(std::move(c));
  }
  std::atomic<bool> done{false};
  std::thread drip([&] {
    const std::string request = "GET " + kPage + " HTTP/1.1\r\nHost: x\r\nX-Slow: ";
    for (size_t n = 0; !done; ++n) {
      for (auto& c : slow) c->Send(std::string(1, n < request.size() ? request[n] : 'z'), Ms(50));
      std::this_thread::sleep_for(Ms(100));
    }
  });
  std::this_thread::sleep_for(Ms(300));
  for (int i = 0; i < 10; ++i) {
    const double ms = PlayerRound("PLAYER" + std::to_string(i));
    EXPECT_GT(ms, 0) << i;
    EXPECT_LT(ms, 1000) << i;
  }
  int open = 0;
  for (auto& c : slow) open += !c->WaitForClose(Ms(0));
  done = true;
  drip.join();
  EXPECT_EQ(open, 64) << "the slow senders were served, not dropped";
}

TEST_F(Hostile, AnIdleCrowdDoesNotHoldUpAPlayerAndIsClosedAfterFiveSeconds) {
  const long before = ResidentKb(server->Pid());
  // 1000 connections from 20 addresses (50 each) that send nothing.
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 1000; ++i) {
    auto c = RawConnection::Open(port, "127.0.1." + std::to_string(100 + i / 50));
    ASSERT_TRUE(c) << i;
    idle.push_back(std::move(c));
  }
  const auto opened = Clock::now();
  std::this_thread::sleep_for(Ms(200));
  for (int i = 0; i < 5; ++i) {
    const double ms = PlayerRound("BESIDE" + std::to_string(i));
    EXPECT_GT(ms, 0) << i;
    EXPECT_LT(ms, 1000) << i;
  }
  int open = 0;
  for (auto& c : idle) open += !c->WaitForClose(Ms(0));
  EXPECT_EQ(open, 1000) << "the crowd was accepted";
  const long grown = ResidentKb(server->Pid()) - before;
  EXPECT_LT(grown, 40 * 1024) << "1000 idle connections: " << grown << " kB";

  // Each is closed after 5 s without a byte (a little later on a loaded machine).
  const auto deadline = opened + Ms(9000);
  for (auto& c : idle) {
    const auto left = std::chrono::duration_cast<Ms>(deadline - Clock::now());
    ASSERT_TRUE(c->WaitForClose(std::max(left, Ms(0))));
  }
  EXPECT_GE(Clock::now() - opened, Ms(4500)) << "not before the 5 s";
}

TEST_F(Hostile, OneAddressHoldsAtMost64Connections) {
  std::vector<std::unique_ptr<RawConnection>> many;
  for (int i = 0; i < 70; ++i) {
    auto c = RawConnection::Open(port, "127.0.1.60");
    ASSERT_TRUE(c) << i;  // the system accepts them all; the server closes the extra ones
    many.push_back(std::move(c));
  }
  std::this_thread::sleep_for(Ms(300));
  int closed = 0;
  for (auto& c : many) closed += c->WaitForClose(Ms(0));
  EXPECT_EQ(closed, 6) << "the connections beyond 64 are closed at once";
  int served = 0;
  for (auto& c : many) {
    if (c->Closed()) continue;
    // "/" (which leads to the table) is under no per-address request limit.
    if (!c->Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n")) continue;
    const auto a = c->Read(Ms(3000));
    served += a && a->Status == 302;
  }
  EXPECT_EQ(served, 64);
  EXPECT_GT(PlayerRound("OTHER"), 0) << "another address is served";
}

}  // namespace
