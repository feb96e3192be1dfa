// Stopping the real korvane-scores program: SIGTERM and SIGINT at any moment of its start
// end it within a second, and a stop under load answers what it can and keeps every result
// it has acknowledged.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "store/ScoreCode.h"
#include "support/RawHttp.h"
#include "support/ScoreServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

std::string FifthField(std::string reply) {
  for (int i = 0; i < 4; ++i) reply.erase(0, reply.find('|') + 1);
  return reply.substr(0, reply.find('|'));
}

// Exit status: 0 after a stop by signal. A signal that comes while the program is still
// being loaded, before its first instruction, ends it by the signal; it has then written
// nothing and opened nothing.
TEST(Stop, ASignalAtAnyMomentOfTheStartEndsTheServerWithinASecond) {
  TempFolder folder;
  const std::string db = folder / "s.db";
  std::mt19937 random(18);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  int clean = 0, bySignal = 0, cleanDuringStart = 0;
  for (int i = 0; i < 60; ++i) {
    const int signal = i % 3 == 2 ? SIGINT : SIGTERM;
    // At once, after a random moment of the start, or once it listens.
    const int mode = i % 4;
    ScoreServerProcess server(KORVANE_SCORES_EXE, {"--port", "0", "--db", db},
                              /*waitForListening=*/mode == 3);
    if (mode == 1 || mode == 2)
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    const auto sent = Clock::now();
    server.Signal(signal);
    const bool ended = server.WaitFor(Ms(1000));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    if (!ended) server.Stop(SIGKILL);
    ASSERT_TRUE(ended) << "start " << i << " still runs 1 s after the signal\n" << server.Log();
    const std::string log = server.Log();
    if (server.ExitStatus() == -signal && mode != 3) {
      ++bySignal;
      EXPECT_EQ(log, "") << "start " << i << ": ended by the signal after it had begun";
    } else {
      ++clean;
      cleanDuringStart += mode == 1 || mode == 2;
      EXPECT_EQ(server.ExitStatus(), 0) << "start " << i << "\n" << log;
      if (log.find("listening on") != std::string::npos) {
        EXPECT_NE(log.find("korvane-scores: stopped"), std::string::npos) << log;
      }
      // The journal is folded into the database at every clean stop.
      EXPECT_FALSE(std::filesystem::exists(db + "-wal")) << "start " << i;
    }
    EXPECT_LT(ms, 1000.0) << "start " << i;
  }
  std::printf("[          ] %d clean stops, %d ended by the signal before main\n", clean, bySignal);
  // The random moments must have caught the program while it starts, not only before.
  EXPECT_GE(cleanDuringStart, 5);
}

TEST(Stop, AResultWaitingForTheDatabaseIsAnsweredAndTheStopIsNotHeldUp) {
  TempFolder folder;
  const std::string db = folder / "s.db";
  ScoreServerProcess server(KORVANE_SCORES_EXE, {"--port", "0", "--db", db});
  ASSERT_TRUE(server.Started()) << server.Log();
  const auto version = RawGet(server.Port(), "/cgi/version.pl?version&prg=Korvane");
  ASSERT_TRUE(version && version->Status == 200);
  std::string text =
      "type=0|name=WAITING|score=1|key=K|p=" + FifthField(version->Body) + "|add=|z=";
  while (text.size() % 5) text += '0';

  // An operator's shell holds the write lock: the result waits for its commit.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto c = RawConnection::Open(server.Port());
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->Send("GET /cgi/version.pl?hs&prg=Korvane&inf=" + BitsToLetters(BytesToBits(text)) +
                      " HTTP/1.1\r\nHost: x\r\n\r\n"));
  std::this_thread::sleep_for(Ms(200));
  const auto sent = Clock::now();
  server.Signal(SIGTERM);
  const auto answer = c->Read(Ms(1000));
  const bool ended = server.WaitFor(Ms(1000));
  const auto took = Clock::now() - sent;
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  ASSERT_TRUE(answer) << "the waiting result gets an answer";
  EXPECT_EQ(answer->Status, 503);
  EXPECT_EQ(answer->Header("Connection"), "close");
  ASSERT_TRUE(ended) << server.Log();
  EXPECT_LT(took, Ms(1000));
  EXPECT_EQ(server.ExitStatus(), 0) << server.Log();
  EXPECT_NE(server.Log().find("cannot store 1 result"), std::string::npos) << server.Log();
}

TEST(Stop, AStopUnderLoadKeepsEveryAcknowledgedResult) {
  TempFolder folder;
  const std::string db = folder / "s.db";
  ScoreServerProcess server(KORVANE_SCORES_EXE, {"--port", "0", "--db", db, "--rate-limit", "0"});
  ASSERT_TRUE(server.Started()) << server.Log();
  const int port = server.Port();

  std::mutex mutex;
  std::set<std::string> acknowledged;
  std::atomic<bool> stop{false};
  std::vector<std::thread> clients;
  for (int t = 0; t < 8; ++t) {
    clients.emplace_back([&, t] {
      // Each client sends results as games do (a token and the result on a connection of
      // their own) until the server refuses it.
      for (int n = 0; !stop; ++n) {
        auto c = RawConnection::Open(port);
        if (!c) break;
        const std::string name = "T" + std::to_string(t) + "N" + std::to_string(n);
        if (!c->Send("GET /cgi/version.pl?version&prg=Korvane HTTP/1.1\r\nHost: x\r\n\r\n")) break;
        const auto version = c->Read(Ms(3000));
        if (!version || version->Status != 200) break;
        std::string text = "type=0|name=" + name + "|score=" + std::to_string(n) +
                           "|key=K|p=" + FifthField(version->Body) + "|add=|z=";
        while (text.size() % 5) text += '0';
        if (!c->Send("GET /cgi/version.pl?hs&prg=Korvane&inf=" + BitsToLetters(BytesToBits(text)) +
                     " HTTP/1.1\r\nHost: x\r\n\r\n"))
          break;
        const auto stored = c->Read(Ms(3000));
        if (!stored || stored->Status != 200) break;
        std::lock_guard lock(mutex);
        acknowledged.insert(name);
      }
    });
  }
  std::this_thread::sleep_for(Ms(400));
  const auto sent = Clock::now();
  server.Signal(SIGTERM);
  const bool ended = server.WaitFor(Ms(1000));
  const auto took = Clock::now() - sent;
  stop = true;
  for (auto& t : clients) t.join();
  ASSERT_TRUE(ended) << server.Log();
  EXPECT_LT(took, Ms(1000));
  EXPECT_EQ(server.ExitStatus(), 0) << server.Log();
  ASSERT_GT(acknowledged.size(), 20u) << "the load ran";

  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::set<std::string> stored;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(handle, "SELECT name FROM results", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    stored.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(handle);
  size_t lost = 0;
  for (const std::string& name : acknowledged) lost += !stored.count(name);
  EXPECT_EQ(lost, 0u) << "of " << acknowledged.size() << " acknowledged";
}

}  // namespace
