// The real korvane-scores program over loopback: what it stores, what it refuses (and that
// it keeps serving afterwards), the page, restarts and hard kills, and its command line.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "ScoreStore.h"
#include "store/ScoreCode.h"
#include "support/ScoreServerProcess.h"

namespace {

const std::string kPage = "/cgi/version.pl?prg=Korvane&show&type=0";

std::string ResultLetters(const std::string& name, int64_t score, char key,
                          const std::string& token, const std::string& add) {
  std::string text = "type=0|name=" + name + "|score=" + std::to_string(score) + "|key=" + key +
                     "|p=" + token + "|add=" + add + "|z=";
  while (text.size() % 5) text += '0';
  return BitsToLetters(BytesToBits(text));
}

class ServerTest : public ::testing::Test {
 protected:
  std::unique_ptr<ScoreServerProcess> Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--port", "0", "--db", folder / "scores.db"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto server = std::make_unique<ScoreServerProcess>(KORVANE_SCORES_EXE, args);
    if (server->Started()) {
      client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
      client->set_read_timeout(10);
    }
    return server;
  }

  int Status(const std::string& path) {
    auto res = client->Get(path);
    return res ? res->status : -1;
  }
  std::string Body(const std::string& path) {
    auto res = client->Get(path);
    return res && res->status == 200 ? res->body
                                     : "(status " + std::to_string(res ? res->status : -1) + ")";
  }
  // A fresh token, taken from the answer as the game takes it: the fifth field.
  std::string Token() {
    std::string reply = Body("/cgi/version.pl?version&prg=Korvane");
    for (int i = 0; i < 4; ++i) reply.erase(0, reply.find('|') + 1);
    return reply.substr(0, reply.find('|'));
  }
  int Submit(const std::string& letters) {
    return Status("/cgi/version.pl?hs&prg=Korvane&inf=" + letters);
  }
  int Submit(const std::string& name, int64_t score, const std::string& add = "", char key = 'K') {
    return Submit(ResultLetters(name, score, key, Token(), add));
  }

  TempFolder folder;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(ServerTest, AValidResultIsStoredOnceAndShownOnThePage) {
  auto server = Start();
  ASSERT_TRUE(server->Started()) << server->Log();
  const std::string reply = Body("/cgi/version.pl?version&prg=Korvane");
  EXPECT_GE(std::count(reply.begin(), reply.end(), '|'), 5) << reply;

  const std::string token = Token();
  ASSERT_EQ(token.size(), 32u);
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
      {"hs&prg=Korvane&inf=" + std::string(200 * 1024, 'A'), 414, "a 200 kB inf"},
      {"hs&prg=Korvane&inf=" + std::string(264, 'A'), 414, "an inf longer than any result"},
      {"hs&prg=Korvane&inf=" + ResultLetters("ABCD", 1, 'K', std::string(32, 'a'), ""), 409,
       "a token never issued"},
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
    EXPECT_EQ(Status("/cgi/version.pl?version&prg=Korvane"), 200)
        << "still serving after " << c.what;
  }
  EXPECT_NE(Body(kPage).find("0 results"), std::string::npos);
  // The token of the refused-for-a-bad-letter result was never used: it still counts.
  EXPECT_EQ(Submit(good), 200);
  EXPECT_NE(Body(kPage).find("1 result<"), std::string::npos);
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
  const std::string page = Body(kPage);
  EXPECT_NE(page.find("BEFORESTOP"), std::string::npos);
  EXPECT_NE(page.find("BEFOREKILL"), std::string::npos);
  EXPECT_NE(page.find("2 results"), std::string::npos);
}

TEST_F(ServerTest, SubmissionsBeyondTheRateLimitAreRefused) {
  auto server = Start({"--rate-limit", "2"});
  ASSERT_TRUE(server->Started()) << server->Log();
  EXPECT_EQ(Submit("ONE", 1), 200);
  EXPECT_EQ(Submit("TWO", 2), 200);
  EXPECT_EQ(Submit("THREE", 3), 429);
  EXPECT_EQ(Status("/cgi/version.pl?version&prg=Korvane"), 200) << "tokens are still handed out";
  const std::string page = Body(kPage);
  EXPECT_NE(page.find("2 results"), std::string::npos);
  EXPECT_EQ(page.find("THREE"), std::string::npos);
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
  EXPECT_EQ(Status("/"), 302);
  EXPECT_EQ(client->Get("/")->get_header_value("Location"), kPage);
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
  const std::string last = Body(kPage + "&page=3");
  EXPECT_NE(last.find(">120</td><td>P0<"), std::string::npos);
  EXPECT_NE(last.find("Page 3 of 3"), std::string::npos);
  EXPECT_NE(Body(kPage + "&page=99").find("Page 3 of 3"), std::string::npos)
      << "past the end: the last page";
  EXPECT_EQ(Status(kPage + "&page=x"), 400);
  EXPECT_EQ(Status("/cgi/version.pl?prg=Korvane&show&type=1"), 404);
  EXPECT_EQ(Status("/elsewhere"), 404);
}

TEST_F(ServerTest, BadStartsEndWithOneLineNamingTheProblem) {
  std::ofstream(folder / "notadb") << std::string(4096, 'x');
  ScoreServerProcess occupant(KORVANE_SCORES_EXE, {"--port", "0", "--db", folder / "a.db"});
  ASSERT_TRUE(occupant.Started()) << occupant.Log();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--port", "70000"}, 2, "--port needs a number from 0 to 65535, not '70000'"},
      {{"--port"}, 2, "--port needs a value"},
      {{"--key", "kk"}, 2, "--key needs one capital letter, not 'kk'"},
      {{"--rate-limit", "-1"}, 2, "--rate-limit needs a number"},
      {{"--verbose"}, 2, "unknown argument '--verbose'"},
      {{"--port", std::to_string(occupant.Port()), "--db", folder / "b.db"},
       1,
       "the port is in use"},
      {{"--port", "0", "--db", folder / "missing/x.db"}, 1, "cannot open database"},
      {{"--port", "0", "--db", folder.Path()}, 1, "cannot open database"},
      {{"--port", "0", "--db", folder / "notadb"}, 1, "cannot open database"},
  };
  for (const Case& c : cases) {
    ScoreServerProcess bad(KORVANE_SCORES_EXE, c.args);
    EXPECT_FALSE(bad.Started()) << c.message;
    EXPECT_EQ(bad.Wait(), c.status) << c.message;
    const std::string log = bad.Log();
    EXPECT_NE(log.find("korvane-scores: "), std::string::npos) << log;
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

}  // namespace
