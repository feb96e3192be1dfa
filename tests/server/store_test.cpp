// The two stores behind one interface, from one table of cases each run on a SQLite file
// and on a real PostgreSQL database: the ranked pages, the single use of a token (also
// between two stores on one database, as two server processes are), the shared secret, the
// numbered migrations, the count under an operator's changes, the forgetting of old claims,
// a write the database refuses, a close that a lock does not hold up, and the starts that
// fail.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <ctime>
#include <future>
#include <thread>

#include "ScoreStore.h"
#include "support/ScoreServerProcess.h"
#include "support/TestServices.h"

namespace {

using Clock = std::chrono::steady_clock;
using Rows = std::vector<std::vector<std::string>>;

enum class Kind { Sqlite, Postgres };
void PrintTo(Kind kind, std::ostream* out) {
  *out << (kind == Kind::Sqlite ? "SQLite" : "PostgreSQL");
}

// A lock an operator's session holds on the table of token claims (which every write of a
// result takes), until it goes.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

class SqliteLock : public HeldLock {
 public:
  explicit SqliteLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    // The store's writer may be in a short transaction of its own (it forgets old claims
    // when it starts): wait for it, as taking the lock in PostgreSQL does.
    sqlite3_busy_timeout(db_, 5000);
    ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~SqliteLock() override {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  bool ok_ = false;

 private:
  sqlite3* db_ = nullptr;
};

class PostgresLock : public HeldLock {
 public:
  explicit PostgresLock(const std::string& uri) : db_(PQconnectdb(uri.c_str())) {
    PGresult* r = PQexec(db_, "BEGIN; LOCK TABLE used_tokens IN EXCLUSIVE MODE");
    ok_ = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
  }
  ~PostgresLock() override {
    PQclear(PQexec(db_, "ROLLBACK"));
    PQfinish(db_);
  }
  bool ok_ = false;

 private:
  PGconn* db_;
};

// One test's database of either kind, and an operator's access to it.
class Database {
 public:
  explicit Database(Kind kind) : kind_(kind) {
    if (kind == Kind::Postgres) pg_ = std::make_unique<TestDatabase>();
  }
  bool Ready(std::string& why) const {
    if (kind_ == Kind::Sqlite) return !folder_.Path().empty();
    why = pg_->Error();
    return bool(*pg_);
  }
  // The --db value.
  std::string Name() const { return kind_ == Kind::Sqlite ? folder_ / "scores.db" : pg_->Uri(); }

  // Runs sql as an operator would (the sqlite3 shell, psql); rows of the last statement.
  bool Sql(const std::string& sql, Rows* rows = nullptr) const {
    if (kind_ == Kind::Postgres) return pg_->Sql(sql, nullptr, rows);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(Name().c_str(), &db) == SQLITE_OK;
    if (rows) rows->clear();
    auto collect = [](void* out, int n, char** values, char**) {
      auto* r = static_cast<Rows*>(out);
      if (!r) return 0;
      r->emplace_back();
      for (int i = 0; i < n; ++i) r->back().push_back(values[i] ? values[i] : "");
      return 0;
    };
    ok = ok && sqlite3_exec(db, sql.c_str(), collect, rows, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
  }
  std::string One(const std::string& sql) const {
    Rows rows;
    return Sql(sql, &rows) && !rows.empty() && !rows[0].empty() ? rows[0][0] : "(none)";
  }
  std::unique_ptr<HeldLock> HoldLock() const {
    if (kind_ == Kind::Sqlite) {
      auto lock = std::make_unique<SqliteLock>(Name());
      return lock->ok_ ? std::move(lock) : nullptr;
    }
    auto lock = std::make_unique<PostgresLock>(Name());
    return lock->ok_ ? std::move(lock) : nullptr;
  }

 private:
  const Kind kind_;
  TempFolder folder_;
  std::unique_ptr<TestDatabase> pg_;
};

std::string TokenFor(int n) {
  char text[64];
  std::snprintf(text, sizeof text, "%056x", n);
  return text;
}

int64_t Now() { return std::time(nullptr); }

class StoreTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    db = std::make_unique<Database>(GetParam());
    std::string why;
    ASSERT_TRUE(db->Ready(why)) << why;
  }
  std::unique_ptr<ScoreStore> Open() {
    std::string error;
    auto store = ScoreStore::Open(db->Name(), error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  static AddOutcome Add(ScoreStore& store, const std::string& name, int score, int token) {
    return store.AddAndWait({0, name, score, "", Now()}, {TokenFor(token), Now() + 120});
  }

  std::unique_ptr<Database> db;
};

TEST_P(StoreTest, ResultsComeBackRankedBestFirstAPageAtATime) {
  auto store = Open();
  ASSERT_TRUE(store);
  std::vector<StoredResult> results;
  // 120 results P0 .. P119 scoring 0 .. 1190, and two more that tie with P50 (500 points):
  // the earlier result ranks higher.
  for (int i = 0; i < 120; ++i) results.push_back({0, "P" + std::to_string(i), i * 10, "", 1});
  results.push_back({0, "TIE1", 500, "M1", 2});
  results.push_back({0, "TIE2", 500, "M2", 3});
  ASSERT_TRUE(store->AddMany(results));
  EXPECT_EQ(store->Count(), 122);

  struct Case {
    int64_t asked, shown;
    size_t rows;
    const char *first, *last;
  } cases[] = {
      {1, 1, 50, "P119", "P70"},  // the top of the table
      {2, 2, 50, "P69", "P22"},   // the middle, read from the bottom of the index
      {3, 3, 22, "P21", "P0"},    // the end
      {99, 3, 22, "P21", "P0"},   // past the end: the last page
      {0, 1, 50, "P119", "P70"},  // before the start: the first
  };
  for (const Case& c : cases) {
    TablePage page;
    ASSERT_TRUE(store->ReadPage(c.asked, 50, page)) << c.asked;
    EXPECT_EQ(page.Page, c.shown) << c.asked;
    EXPECT_EQ(page.Pages, 3) << c.asked;
    EXPECT_EQ(page.Total, 122) << c.asked;
    ASSERT_EQ(page.Rows.size(), c.rows) << c.asked;
    EXPECT_EQ(page.Rows.front().Name, c.first) << c.asked;
    EXPECT_EQ(page.Rows.back().Name, c.last) << c.asked;
    for (size_t i = 0; i < page.Rows.size(); ++i)
      EXPECT_EQ(page.Rows[i].Rank, (c.shown - 1) * 50 + 1 + int64_t(i)) << c.asked;
  }
  TablePage middle;
  ASSERT_TRUE(store->ReadPage(2, 50, middle));
  // Ranks 70 to 72 hold P50 (the first of the three with 500 points), TIE1 and TIE2.
  EXPECT_EQ(middle.Rows[19].Name, "P50");
  EXPECT_EQ(middle.Rows[20].Name, "TIE1");
  EXPECT_EQ(middle.Rows[20].Message, "M1");
  EXPECT_EQ(middle.Rows[20].Created, 2);
  EXPECT_EQ(middle.Rows[21].Name, "TIE2");

  TablePage empty;
  auto other = std::make_unique<Database>(GetParam());
  std::string error, why;
  ASSERT_TRUE(other->Ready(why)) << why;
  auto fresh = ScoreStore::Open(other->Name(), error);
  ASSERT_TRUE(fresh) << error;
  ASSERT_TRUE(fresh->ReadPage(1, 50, empty));
  EXPECT_EQ(empty.Pages, 1);
  EXPECT_EQ(empty.Total, 0);
  EXPECT_TRUE(empty.Rows.empty());
}

TEST_P(StoreTest, EachTokenStoresOneResult) {
  auto store = Open();
  ASSERT_TRUE(store);
  EXPECT_EQ(Add(*store, "FIRST", 10, 1), AddOutcome::Stored);
  EXPECT_EQ(Add(*store, "AGAIN", 20, 1), AddOutcome::TokenUsed) << "the same token";
  EXPECT_EQ(Add(*store, "SECOND", 30, 2), AddOutcome::Stored);

  // Results queued at once land in one transaction: a token that comes twice there is
  // used once all the same.
  std::vector<std::future<AddOutcome>> outcomes;
  for (int i = 0; i < 40; ++i) {
    auto done = std::make_shared<std::promise<AddOutcome>>();
    outcomes.push_back(done->get_future());
    ASSERT_TRUE(store->Add({0, "B" + std::to_string(i), i, "", Now()},
                           {TokenFor(100 + i / 2), Now() + 120},
                           [done](AddOutcome o) { done->set_value(o); }));
  }
  int stored = 0, used = 0;
  for (auto& o : outcomes) {
    const AddOutcome outcome = o.get();
    stored += outcome == AddOutcome::Stored;
    used += outcome == AddOutcome::TokenUsed;
  }
  EXPECT_EQ(stored, 20);
  EXPECT_EQ(used, 20);
  EXPECT_EQ(store->Count(), 22);
  EXPECT_EQ(db->One("SELECT COUNT(*) FROM results WHERE name = 'AGAIN'"), "0");

  // A claim survives the store: the token is used for the next process too.
  store.reset();
  store = Open();
  ASSERT_TRUE(store);
  EXPECT_EQ(Add(*store, "AFTER", 40, 2), AddOutcome::TokenUsed);
  EXPECT_EQ(store->Count(), 22);
}

// Two stores on one database are what two server processes are: every token is sent to
// both at the same moment, and each is stored by exactly one of them.
TEST_P(StoreTest, TwoStoresRacingWithOneTokenStoreOneResult) {
  auto a = Open(), b = Open();
  ASSERT_TRUE(a && b);
  constexpr int kTokens = 60, kThreads = 4;
  std::atomic<int> stored{0}, used{0}, failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int n = t; n < kTokens; n += kThreads) {
        std::barrier both(2);
        auto send = [&](ScoreStore& store, const char* who) {
          both.arrive_and_wait();
          const AddOutcome o = Add(store, std::string(who) + std::to_string(n), n, 1000 + n);
          (o == AddOutcome::Stored ? stored : o == AddOutcome::TokenUsed ? used : failed)++;
        };
        std::thread other([&] { send(*b, "B"); });
        send(*a, "A");
        other.join();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(stored, kTokens);
  EXPECT_EQ(used, kTokens);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(a->Count(), kTokens);
  EXPECT_EQ(db->One("SELECT COUNT(*) FROM used_tokens"), std::to_string(kTokens));
}

TEST_P(StoreTest, TheSecretIsMadeOnceAndSharedByEveryProcess) {
  auto a = Open();
  ASSERT_TRUE(a);
  const std::string secret = a->Secret();
  EXPECT_EQ(secret.size(), 32u);
  auto b = Open();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Secret(), secret) << "a second process on the database";
  a.reset();
  b.reset();
  auto again = Open();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Secret(), secret) << "after a restart";

  Database other(GetParam());
  std::string why, error;
  ASSERT_TRUE(other.Ready(why)) << why;
  auto elsewhere = ScoreStore::Open(other.Name(), error);
  ASSERT_TRUE(elsewhere) << error;
  EXPECT_NE(elsewhere->Secret(), secret) << "another database has a secret of its own";
}

TEST_P(StoreTest, MigrationsAreAppliedOnceInOrderAndANewerSchemaIsRefused) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Open());
  Rows rows;
  ASSERT_TRUE(db->Sql("SELECT version FROM schema_migrations ORDER BY version", &rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[1][0], "2");

  ASSERT_TRUE(db->Sql("INSERT INTO schema_migrations(version, applied) VALUES (3, 0)"));
  std::string error;
  EXPECT_FALSE(ScoreStore::Open(db->Name(), error));
  EXPECT_NE(error.find("its schema (version 3) is newer than this program's (2)"),
            std::string::npos)
      << error;
}

// Several processes that start at once on a new database: each migration is applied once,
// and all of them come up with the same secret.
TEST_P(StoreTest, ProcessesStartingTogetherShareOneSchema) {
  constexpr int kOpeners = 4;
  std::barrier start(kOpeners);
  std::vector<std::unique_ptr<ScoreStore>> stores(kOpeners);
  std::vector<std::string> errors(kOpeners);
  std::vector<std::thread> threads;
  for (int i = 0; i < kOpeners; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      stores[size_t(i)] = ScoreStore::Open(db->Name(), errors[size_t(i)]);
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kOpeners; ++i) {
    ASSERT_TRUE(stores[size_t(i)]) << errors[size_t(i)];
    EXPECT_EQ(stores[size_t(i)]->Secret(), stores[0]->Secret());
  }
  EXPECT_EQ(db->One("SELECT COUNT(*) FROM schema_migrations"), "2");
  EXPECT_EQ(Add(*stores[1], "ONE", 1, 7), AddOutcome::Stored);
  EXPECT_EQ(stores[3]->Count(), 1);
}

TEST_P(StoreTest, RowsAnOperatorAddsOrRemovesAreCountedAtOnce) {
  auto store = Open();
  ASSERT_TRUE(store);
  std::vector<StoredResult> results;
  for (int i = 0; i < 10; ++i) results.push_back({0, "R" + std::to_string(i), i, "", 0});
  ASSERT_TRUE(store->AddMany(results));
  ASSERT_TRUE(db->Sql("DELETE FROM results WHERE score < 3"));
  EXPECT_EQ(store->Count(), 7);
  ASSERT_TRUE(
      db->Sql("INSERT INTO results(name, score, message, created) VALUES ('BYHAND', 99, '', 0)"));
  TablePage page;
  ASSERT_TRUE(store->ReadPage(1, 50, page));
  EXPECT_EQ(page.Total, 8);
  ASSERT_EQ(page.Rows.size(), 8u);
  EXPECT_EQ(page.Rows[0].Name, "BYHAND");
}

// Claims are forgotten ten minutes after their token expired (the writer looks at its
// start and every minute); a token that old is refused by its seal in any case.
TEST_P(StoreTest, ClaimsOfLongExpiredTokensAreForgotten) {
  {
    auto store = Open();
    ASSERT_TRUE(store);
    const int64_t now = Now();
    ASSERT_EQ(store->AddAndWait({0, "OLD", 1, "", now}, {TokenFor(1), now - 601}),
              AddOutcome::Stored);
    ASSERT_EQ(store->AddAndWait({0, "RECENT", 2, "", now}, {TokenFor(2), now - 590}),
              AddOutcome::Stored);
    ASSERT_EQ(store->AddAndWait({0, "FRESH", 3, "", now}, {TokenFor(3), now + 120}),
              AddOutcome::Stored);
  }
  auto store = Open();
  ASSERT_TRUE(store);
  const std::string left = "SELECT token FROM used_tokens ORDER BY token";
  for (int i = 0; i < 200 && db->One("SELECT COUNT(*) FROM used_tokens") != "2"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Rows rows;
  ASSERT_TRUE(db->Sql(left, &rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], TokenFor(2));
  EXPECT_EQ(rows[1][0], TokenFor(3));
  EXPECT_EQ(store->Count(), 3) << "the results stay";
}

TEST_P(StoreTest, AWriteTheDatabaseRefusesIsReportedFailedAndNothingIsStored) {
  auto store = Open();
  ASSERT_TRUE(store);
  {
    auto lock = db->HoldLock();
    ASSERT_TRUE(lock);
    const auto t0 = Clock::now();
    EXPECT_EQ(Add(*store, "LOCKED", 1, 1), AddOutcome::Failed);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(8)) << "the wait for the lock is bounded";
  }
  EXPECT_EQ(Add(*store, "UNLOCKED", 2, 2), AddOutcome::Stored);
  EXPECT_EQ(Add(*store, "RETRIED", 3, 1), AddOutcome::Stored)
      << "the failed write claimed nothing: its token is still unused";
  EXPECT_EQ(store->Count(), 2);
}

TEST_P(StoreTest, AStoreClosingWhileAWriteWaitsForALockIsNotHeldUp) {
  auto store = Open();
  ASSERT_TRUE(store);
  auto lock = db->HoldLock();
  ASSERT_TRUE(lock);
  auto done = std::make_shared<std::promise<AddOutcome>>();
  auto outcome = done->get_future();
  ASSERT_TRUE(store->Add({0, "WAITING", 1, "", Now()}, {TokenFor(1), Now() + 120},
                         [done](AddOutcome o) { done->set_value(o); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto t0 = Clock::now();
  store.reset();
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1000));
  ASSERT_EQ(outcome.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(outcome.get(), AddOutcome::Failed);
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) {
                           return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
                         });

// A file made before the schema was counted in migrations is taken over with its results.
TEST(SqliteStoreUpgrade, AFileFromBeforeMigrationsKeepsItsResults) {
  TempFolder folder;
  const std::string path = folder / "old.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db,
                   "CREATE TABLE results(id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                   " score INTEGER NOT NULL, message TEXT NOT NULL, created INTEGER NOT NULL);"
                   "CREATE INDEX results_by_rank ON results(score DESC, id);"
                   "CREATE TABLE result_count(n INTEGER NOT NULL);"
                   "INSERT INTO results VALUES (1, 'KEPT', 5, 'M', 9), (2, 'ALSO', 7, '', 9);"
                   "INSERT INTO result_count VALUES (2);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  std::string error;
  auto store = ScoreStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  TablePage page;
  ASSERT_TRUE(store->ReadPage(1, 50, page));
  ASSERT_EQ(page.Rows.size(), 2u);
  EXPECT_EQ(page.Rows[0].Name, "ALSO");
  EXPECT_EQ(page.Rows[1].Name, "KEPT");
  EXPECT_EQ(store->AddAndWait({0, "NEW", 9, "", 0}, {TokenFor(1), Now() + 120}),
            AddOutcome::Stored);
  EXPECT_EQ(store->Count(), 3);
}

// Databases that cannot be used: one line naming the database and the reason, and never a
// password.
TEST(StoreOpen, DatabasesThatCannotBeUsedAreRefusedWithTheReason) {
  const TestServices& s = TestServices::Get();
  ASSERT_TRUE(s.Ok) << s.Error;
  TempFolder folder;
  const std::string server = "127.0.0.1:" + std::to_string(s.PgPort);
  struct Case {
    std::string database;
    std::string expected;
    const char* what;
  } cases[] = {
      {folder / "missing/x.db", "cannot open database '" + folder / "missing/x.db" + "'",
       "a file in a folder that does not exist"},
      {"postgresql://korvane:hunter2@" + server + "/x", "holds a password",
       "a password in the URI"},
      {"postgresql://korvane@" + server + "/x?password=hunter2", "holds a password",
       "a password among the URI's options"},
      {"postgresql://korvane@127.0.0.1:1/x", "Connection refused", "nothing listens there"},
      {s.Uri(s.User, "no_such_database"), "database \"no_such_database\" does not exist",
       "a database that is not there"},
      {"postgresql://nobody_at_all@" + server + "/postgres?passfile=" + s.Passfile,
       "no password supplied", "a role without a password in the password file"},
      {"postgresql://[bad", "not a PostgreSQL URI", "not a URI"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ScoreStore::Open(c.database, error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace

namespace {

// The database drops every connection of the store (a restart, an operator, a network
// blip): the next write and the next reads go through on new connections, and nothing is
// reported failed that could have been stored.
TEST(PostgresStore, ConnectionsTheDatabaseDropsAreOpenedAgain) {
  TestDatabase db;
  ASSERT_TRUE(db) << db.Error();
  std::string error;
  auto store = ScoreStore::Open(db.Uri(), error);
  ASSERT_TRUE(store) << error;
  ASSERT_EQ(store->AddAndWait({0, "BEFORE", 1, "", Now()}, {TokenFor(1), Now() + 120}),
            AddOutcome::Stored);
  TablePage page;
  ASSERT_TRUE(store->ReadPage(1, 50, page));
  const TestServices& s = TestServices::Get();
  const std::string dropAll =
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + db.Name() +
      "' AND pid <> pg_backend_pid()";
  ASSERT_TRUE(PgRun(s.Uri(s.Admin, "postgres"), dropAll, &error)) << error;
  EXPECT_EQ(store->AddAndWait({0, "AFTER", 2, "", Now()}, {TokenFor(2), Now() + 120}),
            AddOutcome::Stored);
  ASSERT_TRUE(PgRun(s.Uri(s.Admin, "postgres"), dropAll, &error)) << error;
  EXPECT_EQ(store->Count(), 2);
  ASSERT_TRUE(PgRun(s.Uri(s.Admin, "postgres"), dropAll, &error)) << error;
  ASSERT_TRUE(store->ReadPage(1, 50, page));
  ASSERT_EQ(page.Rows.size(), 2u);
  EXPECT_EQ(page.Rows[0].Name, "AFTER");
}

}  // namespace
