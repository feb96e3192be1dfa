// The real korvane-scores program over loopback: what it stores, what it refuses (and that
// it keeps serving afterwards), the page and its count, the per-address limits, HEAD,
// restarts and hard kills, storage that fails, and its command line.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "ScoreStore.h"
#include "store/ScoreCode.h"
#include "support/RawHttp.h"
#include "support/ScoreServerProcess.h"

namespace {

const std::string kPage = "/cgi/version.pl?prg=Korvane&show&type=0";
const std::string kVersion = "/cgi/version.pl?version&prg=Korvane";

std::string ResultLetters(const std::string& name, int64_t score, char key,
                          const std::string& token, const std::string& add) {
  std::string text = "type=0|name=" + name + "|score=" + std::to_string(score) + "|key=" + key +
                     "|p=" + token + "|add=" + add + "|z=";
  while (text.size() % 5) text += '0';
  return BitsToLetters(BytesToBits(text));
}

// The fifth "|"-separated field of a version answer, as the game takes it.
std::string FifthField(std::string reply) {
  for (int i = 0; i < 4; ++i) reply.erase(0, reply.find('|') + 1);
  return reply.substr(0, reply.find('|'));
}

// Runs sql on the database file as an operator would with the sqlite3 shell.
bool OperatorSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

class ServerTest : public ::testing::Test {
 protected:
  std::unique_ptr<ScoreServerProcess> Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--port", "0", "--db", folder / "scores.db"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto server = std::make_unique<ScoreServerProcess>(KORVANE_SCORES_EXE, args);
    port = server->Port();
    return server;
  }

  std::optional<RawAnswer> Get(const std::string& target, const std::string& from = "127.0.0.1",
                               const std::string& method = "GET") {
    return RawGet(port, target, method, from);
  }
  int Status(const std::string& target, const std::string& from = "127.0.0.1") {
    const auto a = Get(target, from);
    return a ? a->Status : -1;
  }
  std::string Body(const std::string& target) {
    const auto a = Get(target);
    return a && a->Status == 200 ? a->Body : "(status " + std::to_string(a ? a->Status : -1) + ")";
  }
  // A fresh token, taken from the answer as the game takes it: the fifth field.
  std::string Token(const std::string& from = "127.0.0.1") {
    const auto a = Get(kVersion, from);
    return a && a->Status == 200 ? FifthField(a->Body) : "";
  }
  int Submit(const std::string& letters, const std::string& from = "127.0.0.1") {
    return Status("/cgi/version.pl?hs&prg=Korvane&inf=" + letters, from);
  }
  int Submit(const std::string& name, int64_t score, const std::string& add = "", char key = 'K') {
    return Submit(ResultLetters(name, score, key, Token(), add));
  }

  TempFolder folder;
  int port = 0;
};

TEST_F(ServerTest, AValidResultIsStoredOnceAndShownOnThePage) {
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  const auto reply = Get(kVersion);
  ASSERT_TRUE(reply && reply->Status == 200);
  EXPECT_GE(std::count(reply->Body.begin(), reply->Body.end(), '|'), 5) << reply->Body;
  EXPECT_EQ(reply->Header("Cache-Control"), "no-store");

  const std::string token = Token();
  ASSERT_EQ(token.size(), 56u);
  EXPECT_NE(token, Token()) << "every answer has a fresh token";
  const std::string letters = ResultLetters("CAPTAIN", 31337, 'K', token, "AHOY");
  EXPECT_EQ(Submit(letters), 200);
  EXPECT_EQ(Submit(letters), 409) << "the same token a second time";

  const std::string page = Body(kPage);
  EXPECT_NE(page.find("CAPTAIN"), std::string::npos) << page;
  EXPECT_NE(page.find("31337"), std::string::npos);
  EXPECT_NE(page.find("AHOY"), std::string::npos);
  EXPECT_NE(page.find("1 result<"), std::string::npos) << "stored once";
  EXPECT_EQ(server->Stop(), 0);
  EXPECT_NE(server->Log().find("korvane-scores: stopped"), std::string::npos);
}

TEST_F(ServerTest, TheGamesTwoRequestsShareOneKeptConnection) {
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  auto c = RawConnection::Open(port);
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->Send("GET " + kVersion + " HTTP/1.1\r\nHost: x\r\n\r\n"));
  const auto version = c->Read();
  ASSERT_TRUE(version && version->Status == 200);
  EXPECT_EQ(version->Header("Connection"), "") << "the connection stays open";
  const std::string letters = ResultLetters("KEPT", 5, 'K', FifthField(version->Body), "");
  ASSERT_TRUE(c->Send("GET /cgi/version.pl?hs&prg=Korvane&inf=" + letters +
                      " HTTP/1.1\r\nHost: x\r\n\r\n"));
  const auto stored = c->Read();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Status, 200);
  EXPECT_EQ(stored->Body, "OK\n");
  // The result ends the game's exchange: the server closes the connection at once rather
  // than keep it for the idle time.
  EXPECT_EQ(stored->Header("Connection"), "close");
  EXPECT_TRUE(c->WaitForClose(std::chrono::milliseconds(1000)));
  EXPECT_NE(Body(kPage).find("KEPT"), std::string::npos);
}

TEST_F(ServerTest, RefusedResultsStoreNothingAndTheServerKeepsServing) {
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  const std::string good = ResultLetters("ABCD", 100, 'K', Token(), "");
  struct Case {
    std::string query;
    int status;
    const char* what;
  } cases[] = {
      {"hs&prg=Korvane&inf=" + ResultLetters("ABCD", 1, 'Q', Token(), ""), 403, "a wrong key"},
      {"hs&prg=Korvane&inf=" + good.substr(0, good.size() - 1) + "I", 400,
       "a letter outside the alphabet"},
      {"hs&prg=Korvane&inf=" + good.substr(1), 400, "an odd length"},
      {"hs&prg=Korvane&inf=", 400, "an empty inf"},
      {"hs&prg=Korvane&inf=" + std::string(264, 'A'), 414, "an inf longer than any result"},
      {"hs&prg=Korvane&inf=" + ResultLetters("ABCD", 1, 'K', std::string(32, 'a'), ""), 409,
       "a token never issued"},
      {"hs&prg=Korvane&inf=" + ResultLetters("ABCD", -1, 'K', Token(), ""), 400,
       "a negative score"},
      {"hs&prg=Korvane", 400, "no inf"},
      {"hs&prg=Korvane&inf=" + good + "&inf=" + ResultLetters("ABCD", 2, 'K', Token(), ""), 400,
       "two infs"},
      {"hs&prg=Other&inf=" + good, 400, "another program"},
      {"hs&version&prg=Korvane&inf=" + good, 400, "two kinds of request at once"},
      {"hs&prg=Korvane&inf=" + ResultLetters("ABCDEFGHIJK", 1, 'K', Token(), ""), 400,
       "an 11-character name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Status("/cgi/version.pl?" + c.query), c.status) << c.what;
    EXPECT_EQ(Status(kVersion), 200) << "still serving after " << c.what;
  }
  EXPECT_NE(Body(kPage).find("0 results"), std::string::npos);
  // The token of the refused-for-a-bad-letter result was never used: it still counts.
  EXPECT_EQ(Submit(good), 200);
  EXPECT_NE(Body(kPage).find("1 result<"), std::string::npos);
}

TEST_F(ServerTest, AHeadNeverTakesATokenNorStores) {
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  const std::string letters = ResultLetters("HEADLESS", 7, 'K', Token(), "");
  const std::string submit = "/cgi/version.pl?hs&prg=Korvane&inf=" + letters;
  for (const std::string& target : {submit, kVersion}) {
    const auto head = Get(target, "127.0.0.1", "HEAD");
    ASSERT_TRUE(head) << target;
    EXPECT_EQ(head->Status, 405) << target;
    EXPECT_EQ(head->Header("Allow"), "GET") << target;
  }
  EXPECT_EQ(Body(kPage).find("HEADLESS"), std::string::npos);
  EXPECT_EQ(Submit(letters), 200) << "the token is still unused";

  // The page and "/" answer a HEAD with the GET's status and headers, without the body.
  const auto get = Get(kPage);
  const auto head = Get(kPage, "127.0.0.1", "HEAD");
  ASSERT_TRUE(get && head);
  EXPECT_EQ(head->Status, 200);
  EXPECT_EQ(head->Header("Content-Length"), get->Header("Content-Length"));
  EXPECT_EQ(head->Body, "");
  const auto root = Get("/", "127.0.0.1", "HEAD");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Status, 302);
  EXPECT_EQ(root->Header("Location"), kPage);
}

TEST_F(ServerTest, StoredTextsAreEscapedOnThePage) {
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  ASSERT_EQ(Submit("<script>", 5, "<b>&\"'"), 200);
  const std::string page = Body(kPage);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
}

TEST_F(ServerTest, AcknowledgedResultsSurviveARestartAndAHardKill) {
  {
    auto server = Start();
    ASSERT_TRUE(server->Started()) << server->Log();
    ASSERT_EQ(Submit("BEFORESTOP", 111), 200);
    EXPECT_EQ(server->Stop(SIGTERM), 0);
  }
  {
    auto server = Start();
    ASSERT_TRUE(server->Started()) << server->Log();
    EXPECT_NE(Body(kPage).find("BEFORESTOP"), std::string::npos);
    ASSERT_EQ(Submit("BEFOREKILL", 222), 200);
    EXPECT_EQ(server->Stop(SIGKILL), -SIGKILL);
  }
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  EXPECT_NE(server->Log().find("(2 results)"), std::string::npos) << server->Log();
  const std::string page = Body(kPage);
  EXPECT_NE(page.find("BEFORESTOP"), std::string::npos);
  EXPECT_NE(page.find("BEFOREKILL"), std::string::npos);
  EXPECT_NE(page.find("2 results"), std::string::npos);
}

// With --rate-limit N: per address and minute N stored results, 2N tokens and 4N page views.
TEST_F(ServerTest, EachAddressHasItsLimitsAndOnlyStoredResultsCount) {
  auto server = Start({"--rate-limit", "2"});
  ASSERT_TRUE(server->Started()) << server->Log();

  // Tokens: 4 a minute from one address.
  const std::string tokens = "127.0.1.1";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Status(kVersion, tokens), 200) << i;
  EXPECT_EQ(Status(kVersion, tokens), 429);
  EXPECT_EQ(Status(kVersion, "127.0.1.2"), 200) << "another address";

  // Page views: 8 a minute.
  const std::string pages = "127.0.1.3";
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Status(kPage, pages), 200) << i;
  EXPECT_EQ(Status(kPage, pages), 429);

  // Results: 2 stored a minute; refused ones (malformed, a wrong key, an unknown token)
  // before them do not count. Their tokens come from addresses of their own.
  int tokenSource = 0;
  auto Token = [&] { return this->Token("127.0.2." + std::to_string(++tokenSource)); };
  const std::string results = "127.0.1.4";
  const std::string never = ResultLetters("NEVER", 1, 'K', std::string(32, 'b'), "");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Submit("AAAAAAAA", results), 400);
    EXPECT_EQ(Submit(ResultLetters("WRONGKEY", 1, 'Q', Token(), ""), results), 403);
    EXPECT_EQ(Submit(never, results), 409);
  }
  EXPECT_EQ(Submit(ResultLetters("ONE", 1, 'K', Token(), ""), results), 200);
  EXPECT_EQ(Submit(ResultLetters("TWO", 2, 'K', Token(), ""), results), 200);
  const std::string third = ResultLetters("THREE", 3, 'K', Token(), "");
  EXPECT_EQ(Submit(third, results), 429);
  EXPECT_EQ(Submit(third, "127.0.1.5"), 200) << "the token was not used up by the refusal";
  const std::string page = Body(kPage);
  EXPECT_NE(page.find("3 results"), std::string::npos) << page;
}

TEST_F(ServerTest, RateLimitZeroTurnsThePerAddressLimitsOff) {
  auto server = Start({"--rate-limit", "0"});
  ASSERT_TRUE(server->Started()) << server->Log();
  EXPECT_NE(server->Log().find("rate limit off"), std::string::npos);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Submit("P" + std::to_string(i), i), 200) << i;
  for (int i = 0; i < 130; ++i) ASSERT_EQ(Status(kPage), 200) << i;
}

TEST_F(ServerTest, LongTablesArePagedBestFirst) {
  {
    std::string error;
    auto store = ScoreStore::Open(folder / "scores.db", error);
    ASSERT_TRUE(store) << error;
    std::vector<StoredResult> results;
    for (int i = 0; i < 120; ++i)
      results.push_back({0, "P" + std::to_string(i), i * 10, "", 1700000000});
    ASSERT_TRUE(store->AddMany(results));
  }
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  const auto root = Get("/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Status, 302);
  EXPECT_EQ(root->Header("Location"), kPage);
  const std::string first = Body(kPage);
  EXPECT_NE(
      first.find("<tr class=\"best\"><td class=\"num\">1</td><td>P119</td><td class=\"num\">1190<"),
      std::string::npos)
      << first;
  EXPECT_NE(first.find(">50</td><td>P70<"), std::string::npos);
  EXPECT_EQ(first.find(">51</td>"), std::string::npos);
  EXPECT_NE(first.find("href=\"/cgi/version.pl?prg=Korvane&amp;show&amp;type=0&amp;page=2\""),
            std::string::npos);
  EXPECT_NE(first.find("2023-11-14"), std::string::npos);
  // Page 2 lies in the lower half of the table and page 3 at its end.
  const std::string second = Body(kPage + "&page=2");
  EXPECT_NE(second.find(">51</td><td>P69<"), std::string::npos) << second;
  EXPECT_NE(second.find(">100</td><td>P20<"), std::string::npos);
  const std::string last = Body(kPage + "&page=3");
  EXPECT_NE(last.find(">101</td><td>P19<"), std::string::npos);
  EXPECT_NE(last.find(">120</td><td>P0<"), std::string::npos);
  EXPECT_NE(last.find("Page 3 of 3"), std::string::npos);
  EXPECT_NE(Body(kPage + "&page=99").find("Page 3 of 3"), std::string::npos)
      << "past the end: the last page";
  EXPECT_EQ(Status(kPage + "&page=x"), 400);
  EXPECT_EQ(Status("/cgi/version.pl?prg=Korvane&show&type=1"), 404);
  EXPECT_EQ(Status("/elsewhere"), 404);
}

TEST_F(ServerTest, RowsAnOperatorRemovesLeaveTheCountAtOnce) {
  const std::string db = folder / "scores.db";
  {
    std::string error;
    auto store = ScoreStore::Open(db, error);
    ASSERT_TRUE(store) << error;
    std::vector<StoredResult> results;
    for (int i = 0; i < 120; ++i) results.push_back({0, "R" + std::to_string(i), i, "", 0});
    ASSERT_TRUE(store->AddMany(results));
  }
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  EXPECT_NE(server->Log().find("(120 results)"), std::string::npos) << server->Log();
  EXPECT_NE(Body(kPage).find("Page 1 of 3 &middot; 120 results"), std::string::npos);

  ASSERT_TRUE(OperatorSql(db, "DELETE FROM results WHERE score < 30"));
  EXPECT_NE(Body(kPage).find("Page 1 of 2 &middot; 90 results"), std::string::npos);
  EXPECT_NE(Body(kPage + "&page=3").find("Page 2 of 2"), std::string::npos)
      << "a page past the new end shows the new last page";
  ASSERT_EQ(Submit("AFTER", 5), 200);
  EXPECT_NE(Body(kPage).find("91 results"), std::string::npos);
}

TEST_F(ServerTest, AResultTheDatabaseDoesNotTakeIsAnswered503AndLogged) {
  const std::string db = folder / "scores.db";
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  const std::string letters = ResultLetters("LOCKED", 9, 'K', Token(), "");
  {
    // An operator's shell holds the write lock for longer than the server waits for it.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Submit(letters), 503);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
  }
  EXPECT_TRUE(server->LogShows("korvane-scores: cannot store 1 result in database '" + db +
                               "': database is locked"))
      << server->Log();
  EXPECT_EQ(Submit("UNLOCKED", 10), 200) << "the server goes on once the lock is gone";
  const std::string page = Body(kPage);
  EXPECT_EQ(page.find(">LOCKED<"), std::string::npos);
  EXPECT_NE(page.find("UNLOCKED"), std::string::npos);
}

TEST_F(ServerTest, BadStartsEndWithOneLineNamingTheProblem) {
  std::ofstream(folder / "notadb") << std::string(4096, 'x');
  ScoreServerProcess occupant(KORVANE_SCORES_EXE, {"--port", "0", "--db", folder / "a.db"});
  ASSERT_TRUE(occupant.Started()) << occupant.Log();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--port", "70000"}, 2, "--port needs a number from 0 to 65535, not '70000'"},
      {{"--port"}, 2, "--port needs a value"},
      {{"--key", "kk"}, 2, "--key needs one capital letter, not 'kk'"},
      {{"--rate-limit", "-1"}, 2, "--rate-limit needs a number"},
      {{"--verbose"}, 2, "unknown argument '--verbose'"},
      {{"--port", std::to_string(occupant.Port()), "--db", folder / "b.db"},
       1,
       "the port is in use"},
      {{"--port", "0", "--host", "192.0.2.1", "--db", folder / "c.db"},
       1,
       "cannot listen on 192.0.2.1:0"},
      {{"--port", "0", "--db", folder / "missing/x.db"},
       1,
       "cannot open database '" + folder / "missing/x.db" + "'"},
      {{"--port", "0", "--db", folder.Path()}, 1, "cannot open database '" + folder.Path() + "'"},
      {{"--port", "0", "--db", folder / "notadb"},
       1,
       "cannot open database '" + folder / "notadb" + "'"},
      {{"--port", "0", "--db", "postgresql://korvane:hunter2@127.0.0.1:1/scores"},
       1,
       "cannot open database: its URI holds a password"},
      {{"--port", "0", "--db", "postgresql://korvane@127.0.0.1:1/scores"},
       1,
       "cannot open database 'postgresql://korvane@127.0.0.1:1/scores': connection to server at"},
      {{"--port", "0", "--db", folder / "d.db", "--trust-proxy", "proxy.example.org"},
       1,
       "the proxy to trust must be one IPv4 or IPv6 address, not 'proxy.example.org'"},
  };
  for (const Case& c : cases) {
    ScoreServerProcess bad(KORVANE_SCORES_EXE, c.args);
    EXPECT_FALSE(bad.Started()) << c.message;
    EXPECT_EQ(bad.Wait(), c.status) << c.message;
    const std::string log = bad.Log();
    EXPECT_NE(log.find("korvane-scores: "), std::string::npos) << log;
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
  }
}

// With --trust-proxy ADDR, a request from ADDR is counted under the address its X-Real-IP
// names; from anyone else the header means nothing. Here --rate-limit 1: 2 tokens a minute
// per address.
TEST_F(ServerTest, OnlyTheTrustedProxyNamesTheClient) {
  auto server = Start({"--rate-limit", "1", "--trust-proxy", "127.0.1.100"});
  ASSERT_TRUE(server->Started()) << server->Log();
  const std::string proxy = "127.0.1.100", other = "127.0.1.101";
  struct Case {
    std::string from, realIp;
    int status;
    const char* what;
  } cases[] = {
      {proxy, "203.0.113.1", 200, "the proxy, for a client"},
      {proxy, "203.0.113.1", 200, "the same client's second token"},
      {proxy, "203.0.113.1", 429, "its third: that client's limit"},
      {proxy, "203.0.113.2", 200, "the proxy, for another client"},
      {proxy, "2001:db8::7", 200, "an IPv6 client"},
      {other, "203.0.113.3", 200, "another peer naming a client"},
      {other, "203.0.113.4", 200, "the same peer naming another"},
      {other, "203.0.113.5", 429, "counted under the peer's own address all the same"},
      {proxy, "", 200, "the proxy without the header: counted as itself"},
      {proxy, "not an address", 200, "a header that is no address: the proxy itself again"},
      {proxy, "203.0.113.1, 10.0.0.1", 429, "a list is no address: the proxy itself, a third time"},
  };
  for (const Case& c : cases) {
    const std::string header = c.realIp.empty() ? "" : "X-Real-IP: " + c.realIp + "\r\n";
    const auto a = RawGet(port, kVersion, "GET", c.from, header);
    EXPECT_EQ(a ? a->Status : -1, c.status) << c.what;
  }
  EXPECT_EQ(server->Stop(), 0);
  const std::string log = server->Log();
  EXPECT_NE(log.find(" 203.0.113.2 via 127.0.1.100 GET " + kVersion + " 200"), std::string::npos)
      << log;
  EXPECT_NE(log.find(" 2001:db8::7 via 127.0.1.100 GET "), std::string::npos) << log;
  EXPECT_EQ(log.find("203.0.113.3"), std::string::npos) << "a header from another peer";
  EXPECT_NE(log.find(" 127.0.1.101 GET "), std::string::npos) << log;
}

// The answer to a result closes a game's connection, but not the proxy's: the proxy keeps
// its connections for the next requests of any client.
TEST_F(ServerTest, AResultClosesAGamesConnectionButNotTheProxys) {
  auto server = Start({"--trust-proxy", "127.0.1.120"});
  ASSERT_TRUE(server->Started()) << server->Log();
  struct Case {
    std::string from;
    bool closed;
  } cases[] = {{"127.0.1.120", false}, {"127.0.1.121", true}};
  for (const Case& c : cases) {
    auto conn = RawConnection::Open(port, c.from);
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->Send("GET " + kVersion + " HTTP/1.1\r\nHost: x\r\n\r\n"));
    const auto version = conn->Read();
    ASSERT_TRUE(version && version->Status == 200) << c.from;
    ASSERT_TRUE(
        conn->Send("GET /cgi/version.pl?hs&prg=Korvane&inf=" +
                   ResultLetters("P" + c.from.substr(8), 1, 'K', FifthField(version->Body), "") +
                   " HTTP/1.1\r\nHost: x\r\n\r\n"));
    const auto stored = conn->Read();
    ASSERT_TRUE(stored && stored->Status == 200) << c.from;
    EXPECT_EQ(stored->Header("Connection") == "close", c.closed) << c.from;
    EXPECT_EQ(conn->WaitForClose(std::chrono::milliseconds(500)), c.closed) << c.from;
  }
}

// The proxy carries every client's connections: the per-address connection limit leaves
// it out, and holds for everyone else.
TEST_F(ServerTest, TheTrustedProxyIsUnderNoPerAddressConnectionLimit) {
  auto server = Start({"--trust-proxy", "127.0.1.110"});
  ASSERT_TRUE(server->Started()) << server->Log();
  struct Case {
    std::string from;
    int served;
  } cases[] = {{"127.0.1.110", 80}, {"127.0.1.111", 64}};
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<RawConnection>> many;
    for (int i = 0; i < 80; ++i) {
      auto conn = RawConnection::Open(port, c.from);
      ASSERT_TRUE(conn) << c.from << " " << i;
      many.push_back(std::move(conn));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Every request goes out before any answer is read, so that no connection waits out the
    // server's idle timeout behind the others on a slow machine.
    std::vector<bool> sent;
    for (auto& conn : many)
      sent.push_back(!conn->WaitForClose(std::chrono::milliseconds(0)) &&
                     conn->Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
    int served = 0;
    for (size_t i = 0; i < many.size(); ++i) {
      if (!sent[i]) continue;
      const auto a = many[i]->Read(std::chrono::milliseconds(3000));
      served += a && a->Status == 302;
    }
    EXPECT_EQ(served, c.served) << c.from;
  }
}

// A database the server's user may not write: the server does not start, rather than start
// and refuse every result. An operator runs the server as a user of its own; as root
// (which may write any file) the test starts it as nobody.
TEST_F(ServerTest, ADatabaseTheProcessCannotWriteStopsTheStart) {
  const std::string db = folder / "scores.db";
  {
    std::string error;
    auto store = ScoreStore::Open(db, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->AddMany({{0, "KEPT", 1, "", 0}}));
  }
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(db.c_str(), 0444), 0);
  std::vector<std::string> args{"--port", "0", "--db", db};
  std::string program = KORVANE_SCORES_EXE;
  if (geteuid() == 0) {
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
    program = "/usr/bin/setpriv";
  }
  ScoreServerProcess server(program, args);
  EXPECT_FALSE(server.Started());
  EXPECT_EQ(server.Wait(), 1);
  const std::string log = server.Log();
  EXPECT_NE(log.find("korvane-scores: cannot open database '" + db + "': "), std::string::npos)
      << log;
  EXPECT_NE(log.find("read-only"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

}  // namespace
