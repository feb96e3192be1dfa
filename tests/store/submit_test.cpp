// Sending a result: what the two requests carry and whether it counts as sent, first on
// the scripted HTTP client, then over real sockets with the libcurl client against a raw
// peer (what goes on the wire, cookies, failures, an unanswering server) and against the
// real korvane-scores program.
#include "store/Submit.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "BuildConfig.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHttp.h"
#include "store/ScoreCode.h"
#include "store/Settings.h"
#include "support/ScoreServerProcess.h"

namespace {

const std::string kVersionPath = "/cgi/version.pl?version&prg=Korvane";
const std::string kResultPath = "/cgi/version.pl?hs&prg=Korvane&inf=";

class SubmitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless platform supplies the scripted HTTP client. TearDown puts the build's server
    // address back, since tests point it at their own servers.
    platform::UseHeadlessPlatform();
    Options = TOptions{};
  }
  void TearDown() override {
    Options = TOptions{};
    ScoreServerAddress = KORVANE_SCORE_SERVER;
  }

  // The result text carried by a second request's URL.
  static std::string SentText(const std::string& url) {
    // Finds the result path in the URL and decodes the letters after it back into text. The
    // parenthesized markers make a mismatch show in the EXPECT_EQ message.
    const size_t at = url.find(kResultPath);
    if (at == std::string::npos) return "(no result request)";
    std::string text;
    if (!LettersToBytes(url.substr(at + kResultPath.size()), text)) return "(undecodable)";
    return text;
  }
};

// ---------------------------------------------------------------------------------------
// Scripted client

using SubmitScripted = SubmitTest;

TEST_F(SubmitScripted, TheFifthFieldOfTheFirstAnswerBecomesP) {
  struct Case {
    const char* reply;
    const char* p;
  } cases[] = {
      {"a|b|c|d|e|f", "e"},   // six fields: the fifth
      {"a|b|c|d|e|", "e"},    // the fifth field closed by a fifth "|"
      {"a|b|c|d|e", ""},      // five fields, four "|": empty
      {"", ""},               // an empty answer
      {"||||tok|||", "tok"},  // empty fields before it count as fields
      {"a|b|c|d||f", ""},     // an empty fifth field
  };
  for (const Case& c : cases) {
    auto* http = platform::HeadlessHttpClient();
    http->Clear();
    http->ScriptOk(c.reply);
    http->ScriptOk("OK");
    EXPECT_TRUE(SubmitScore("ABCD", 12345)) << c.reply;
    const auto requests = http->Requests();
    ASSERT_EQ(requests.size(), 2u) << c.reply;
    // The text is padded with '0's after "z=" to a multiple of 5 bytes, since five bytes become
    // eight letters. The base text is 45 bytes plus p: "e" gives 46 and four zeros, "tok" gives 48
    // and two, "" gives none.
    EXPECT_EQ(SentText(requests[1].Url),
              "type=0|name=ABCD|score=12345|key=" + std::string(1, KORVANE_SCORE_KEY) + "|p=" +
                  c.p + "|add=|z=" + std::string((5 - (45 + std::strlen(c.p)) % 5) % 5, '0'))
        << c.reply;
  }
}

TEST_F(SubmitScripted, BothRequestsGoToTheServerWithTheThreeHeaders) {
  ScoreServerAddress = "http://scores.example:8642";
  Options.AddText = "HELLO";
  auto* http = platform::HeadlessHttpClient();
  http->ScriptOk("Korvane|1|0|120|t0k|");
  http->ScriptOk("OK");
  SubmitScore("", -7);
  const auto requests = http->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Url, "http://scores.example:8642" + kVersionPath);
  // rfind with position 0 can match only at the start, so this checks the URL begins with the
  // server address and result path.
  EXPECT_EQ(requests[1].Url.rfind("http://scores.example:8642" + kResultPath, 0), 0u);
  // An empty name still sends "|name=" followed by "|score="; a negative score has its sign.
  EXPECT_EQ(
      SentText(requests[1].Url),
      "type=0|name=|score=-7|key=" + std::string(1, KORVANE_SCORE_KEY) + "|p=t0k|add=HELLO|z=0000");
  for (const auto& r : requests) {
    EXPECT_EQ(r.Accept, "text/html, */*");
    EXPECT_EQ(r.ContentType, "text/html");
    EXPECT_EQ(r.UserAgent, "Mozilla/3.0 (compatible; Indy Library)");
    // The connect wait is 3 s and the whole request's wait is 10 s.
    EXPECT_EQ(r.ConnectTimeoutMs, 3000u);
    EXPECT_EQ(r.TotalTimeoutMs, 10000u);
  }
}

TEST_F(SubmitScripted, EitherRequestFailingIsAFailure) {
  struct Case {
    platform::HttpReply first, second;
    size_t requests;
    bool sent;
  } cases[] = {
      {{false, 0, "", "refused"}, {}, 1, false},            // no connection: no request 2
      {{false, 500, "", "HTTP status 500"}, {}, 1, false},  // an error status
      // The result's request times out, or the server refuses the result: not sent.
      {{true, 200, "a|b|c|d|e|", ""}, {false, 0, "", "timed out"}, 2, false},
      {{true, 200, "a|b|c|d|e|", ""}, {false, 409, "", "HTTP status 409"}, 2, false},
      {{true, 200, "a|b|c|d|e|", ""}, {false, 400, "", "HTTP status 400"}, 2, false},
      // Both answered: sent.
      {{true, 200, "a|b|c|d|e|", ""}, {true, 200, "OK\n", ""}, 2, true},
  };
  for (const Case& c : cases) {
    auto* http = platform::HeadlessHttpClient();
    http->Clear();
    http->Script(c.first);
    http->Script(c.second);
    EXPECT_EQ(SubmitScore("ABCD", 12345), c.sent) << c.first.Error << " / " << c.second.Error;
    EXPECT_EQ(http->Requests().size(), c.requests) << c.first.Error << " / " << c.second.Error;
  }
}

// ---------------------------------------------------------------------------------------
// libcurl over loopback

// A listening socket on 127.0.0.1 that either answers each request with the next canned
// answer (then closes the connection) or, when silent, accepts and reads but never answers.
class RawPeer {
 public:
  explicit RawPeer(std::vector<std::string> answers, bool silent = false)
      : answers_(std::move(answers)), silent_(silent) {
    // Binding port 0 lets the system choose a free loopback port, which getsockname then reads
    // back. The serving thread starts only after the socket listens.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawPeer() {
    // Serve polls with a 20 ms timeout, so it sees stop_ soon and the join does not hang. Held
    // connections are closed only after the thread has ended.
    stop_ = true;
    thread_.join();
    for (int c : held_) close(c);
    close(fd_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Serves one connection at a time. It reads until the blank line that ends the request head,
  // giving up after 2 s without data or at end of stream, then records the head.
  void Serve() {
    size_t next = 0;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string head;
      char buffer[2048];
      while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 2000) <= 0) break;
        const ssize_t n = read(c, buffer, sizeof buffer);
        if (n <= 0) break;
        head.append(buffer, size_t(n));
      }
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(head);
      }
      if (silent_) {
        // A silent peer keeps the connection open without answering, so the client can only give
        // up by its own timeout.
        held_.push_back(c);
        continue;
      }
      const std::string answer =
          next < answers_.size() ? answers_[next++] : "HTTP/1.1 404 Not Found\r\n\r\n";
      (void)!write(c, answer.data(), answer.size());
      close(c);
    }
  }

  std::vector<std::string> answers_;
  bool silent_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // mutex_ guards requests_, which the serving thread appends to while the test thread reads it.
  // held_ is touched only by the serving thread until the join.
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> held_;
};

std::string Answer(const std::string& status, const std::string& body,
                   const std::string& extra = "") {
  // Sets Content-Length from the body and Connection: close, and places any extra header lines,
  // each ending in \r\n, before the blank line.
  return "HTTP/1.1 " + status +
         "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

class SubmitOverCurl : public SubmitTest {
 protected:
  void SetUp() override {
    SubmitTest::SetUp();
    // Switches to the libcurl client, so the following tests go over real sockets.
    platform::UseCurlHttp();
  }
  static double SecondsOf(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

TEST_F(SubmitOverCurl, TheRequestsCarryTheHeadersAndTheSessionsCookies) {
  // The first answer sets a cookie and gives abc123 as its fifth field, which becomes p.
  RawPeer peer({Answer("200 OK", "Korvane|1|0|120|abc123|", "Set-Cookie: session=s42; Path=/\r\n"),
                Answer("200 OK", "OK\n")});
  ScoreServerAddress = peer.Url();
  EXPECT_TRUE(SubmitScore("ABCD", 12345));
  const auto requests = peer.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind("GET " + kVersionPath + " HTTP/1.1\r\n", 0), 0u) << requests[0];
  // The expected text is 51 bytes, padded with four zeros to 55 and encoded the way the game
  // encodes it.
  const std::string letters = BitsToLetters(
      BytesToBits("type=0|name=ABCD|score=12345|key=" + std::string(1, KORVANE_SCORE_KEY) +
                  "|p=abc123|add=|z=0000"));
  EXPECT_EQ(requests[1].rfind("GET " + kResultPath + letters + " HTTP/1.1\r\n", 0), 0u)
      << requests[1];
  for (const std::string& r : requests) {
    EXPECT_NE(r.find("\r\nAccept: text/html, */*\r\n"), std::string::npos) << r;
    EXPECT_NE(r.find("\r\nContent-Type: text/html\r\n"), std::string::npos) << r;
    EXPECT_NE(r.find("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"),
              std::string::npos)
        << r;
  }
  // The first request carries no Cookie header; the second sends back the session cookie from the
  // first answer.
  EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
  EXPECT_NE(requests[1].find("\r\nCookie: session=s42\r\n"), std::string::npos)
      << "the cookie is sent back";
}

TEST_F(SubmitOverCurl, AnErrorStatusOrARedirectForTheFirstRequestIsAFailure) {
  for (const std::string& first : {Answer("500 Internal Server Error", "a|b|c|d|e|"),
                                   Answer("302 Found", "", "Location: /elsewhere\r\n")}) {
    RawPeer peer({first, Answer("200 OK", "OK\n")});
    ScoreServerAddress = peer.Url();
    EXPECT_FALSE(SubmitScore("ABCD", 12345)) << first;
    EXPECT_EQ(peer.Requests().size(), 1u) << "no second request after a failed first";
  }
}

TEST_F(SubmitOverCurl, AClosedPortFailsAtOnce) {
  // A port that was free a moment ago: nothing listens on it.
  int port = 0;
  {
    // The peer is closed at the end of this block, so nothing listens on its port any more.
    RawPeer gone({});
    port = std::stoi(gone.Url().substr(gone.Url().rfind(':') + 1));
  }
  ScoreServerAddress = "http://127.0.0.1:" + std::to_string(port);
  bool sent = true;
  const double seconds = SecondsOf([&] { sent = SubmitScore("ABCD", 12345); });
  EXPECT_FALSE(sent);
  // A refused connection returns well before the 3 s connect wait would end.
  EXPECT_LT(seconds, 3.0);
}

TEST_F(SubmitOverCurl, AServerThatNeverAnswersIsGivenUpAfterTheWholeRequestsWait) {
  RawPeer silent({}, /*silent=*/true);
  ScoreServerAddress = silent.Url();
  // The shipped wait is 10 s; a shorter one keeps the test quick and changes nothing else.
  platform::CurrentHttp().TotalTimeoutMs = 1500;
  bool sent = true;
  const double seconds = SecondsOf([&] { sent = SubmitScore("ABCD", 12345); });
  EXPECT_FALSE(sent);
  EXPECT_EQ(silent.Requests().size(), 1u) << "the request was sent and read";
  EXPECT_GE(seconds, 1.4);
  EXPECT_LT(seconds, 4.0);
}

TEST_F(SubmitOverCurl, AResultTheRealServerRefusesIsNotSent) {
  struct Case {
    int32_t score;
    const char* serverKey;  // the server's --key
    bool sent;
    const char* what;
  } cases[] = {
      {-5, nullptr, false, "a negative score: 400"},
      {100, KORVANE_SCORE_KEY == 'Q' ? "R" : "Q", false, "another key: 403"},
      {100, nullptr, true, "a good result"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // Port 0 and a database in a fresh folder give each case its own server and an empty table.
    std::vector<std::string> args{"--port", "0", "--db", folder / "scores.db"};
    if (c.serverKey) args.insert(args.end(), {"--key", c.serverKey});
    ScoreServerProcess server(KORVANE_SCORES_EXE, args);
    ASSERT_TRUE(server.Started()) << server.Log();
    ScoreServerAddress = server.Url();
    EXPECT_EQ(SubmitScore("REFUSED", c.score), c.sent) << c.what;
    const platform::HttpReply page =
        platform::CurrentHttp().Get(server.Url() + "/cgi/version.pl?prg=Korvane&show&type=0");
    ASSERT_TRUE(page.Ok) << page.Error;
    // The name appears on the score page exactly when the result counts as sent.
    EXPECT_EQ(page.Body.find("REFUSED") != std::string::npos, c.sent) << c.what;
  }
}

TEST_F(SubmitOverCurl, AResultSentToTheRealServerIsOnItsPage) {
  TempFolder folder;
  ScoreServerProcess server(KORVANE_SCORES_EXE, {"--port", "0", "--db", folder / "scores.db"});
  ASSERT_TRUE(server.Started()) << server.Log();
  ScoreServerAddress = server.Url();
  Options.AddText = "FROMTEST";
  EXPECT_TRUE(SubmitScore("SUBMITTER", 424242));

  const platform::HttpReply page =
      platform::CurrentHttp().Get(server.Url() + "/cgi/version.pl?prg=Korvane&show&type=0");
  ASSERT_TRUE(page.Ok) << page.Error;
  EXPECT_NE(page.Body.find("SUBMITTER"), std::string::npos);
  EXPECT_NE(page.Body.find("424242"), std::string::npos);
  // The score page shows the name, the score and the options text.
  EXPECT_NE(page.Body.find("FROMTEST"), std::string::npos);
  // The log is whole once the server has ended and its reader has read to the end.
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_NE(server.Log().find("/cgi/version.pl?hs&prg=Korvane&inf="), std::string::npos);
}

}  // namespace
