#include "SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <utility>

#include "Token.h"

namespace {

// The most results one transaction commits.
constexpr size_t kMaxBatch = 1024;
// How long a connection waits for a lock that another process holds (an operator's
// sqlite3 shell, another server process) before its statement fails. The writer gives up
// at once when the store closes, so that a stop is never held up by someone else's lock.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kBusyStepMs = 5;
// How often the writer forgets the claims of tokens that expired long ago.
constexpr auto kUpkeepEvery = std::chrono::seconds(60);

// The schema, one migration per step, each applied once and recorded in schema_migrations.
// The first is the table as it has always been (created with IF NOT EXISTS, so that a file
// made before migrations were counted is taken over as it is): result_count holds the
// number of rows of results, kept by the two triggers whoever inserts or deletes.
const char* const kMigrations[] = {
    // 1: the results, their rank order and their count.
    "CREATE TABLE IF NOT EXISTS results("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  message TEXT NOT NULL,"
    "  created INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS results_by_rank ON results(score DESC, id);"
    "CREATE TABLE IF NOT EXISTS result_count(n INTEGER NOT NULL);"
    "INSERT INTO result_count(n) SELECT COUNT(*) FROM results"
    "  WHERE NOT EXISTS (SELECT 1 FROM result_count);"
    "CREATE TRIGGER IF NOT EXISTS results_count_insert AFTER INSERT ON results"
    "  BEGIN UPDATE result_count SET n = n + 1; END;"
    "CREATE TRIGGER IF NOT EXISTS results_count_delete AFTER DELETE ON results"
    "  BEGIN UPDATE result_count SET n = n - 1; END;",
    // 2: the claims of used tokens, and the secret that seals tokens.
    "CREATE TABLE used_tokens(token TEXT PRIMARY KEY, expires INTEGER NOT NULL);"
    "CREATE INDEX used_tokens_by_expiry ON used_tokens(expires);"
    "CREATE TABLE server_secret(id INTEGER PRIMARY KEY CHECK (id = 1), secret TEXT NOT NULL);",
};
constexpr int kSchemaVersion = int(std::size(kMigrations));

const char* const kMigrationTable =
    "CREATE TABLE IF NOT EXISTS schema_migrations("
    "  version INTEGER PRIMARY KEY, applied INTEGER NOT NULL)";
const char* const kLatestMigration = "SELECT COALESCE(MAX(version), 0) FROM schema_migrations";
const char* const kRecordMigration =
    "INSERT INTO schema_migrations(version, applied) VALUES(?1, ?2)";
const char* const kMakeSecret =
    "INSERT INTO server_secret(id, secret) VALUES(1, ?1) ON CONFLICT DO NOTHING";
const char* const kReadSecret = "SELECT secret FROM server_secret WHERE id = 1";

const char* const kClaim =
    "INSERT INTO used_tokens(token, expires) VALUES(?1, ?2) ON CONFLICT DO NOTHING";
const char* const kForgetClaims = "DELETE FROM used_tokens WHERE expires < ?1";
const char* const kInsert =
    "INSERT INTO results(name, score, message, created) VALUES(?1, ?2, ?3, ?4)";
const char* const kCount = "SELECT n FROM result_count";
// Ranks from the top, and (for pages in the lower half of the table) from the bottom: the
// index is walked from whichever end is nearer.
const char* const kPageFromTop =
    "SELECT name, score, message, created FROM results "
    "ORDER BY score DESC, id LIMIT ?1 OFFSET ?2";
const char* const kPageFromBottom =
    "SELECT name, score, message, created FROM results "
    "ORDER BY score ASC, id DESC LIMIT ?1 OFFSET ?2";

// A prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3* OpenConnection(const std::string& path, int flags, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db, 1);
  return db;
}

bool BindText(sqlite3_stmt* st, int index, const std::string& text) {
  return sqlite3_bind_text(st, index, text.data(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool BindResult(sqlite3_stmt* st, const StoredResult& r) {
  return BindText(st, 1, r.Name) && sqlite3_bind_int(st, 2, r.Score) == SQLITE_OK &&
         BindText(st, 3, r.Message) && sqlite3_bind_int64(st, 4, r.Created) == SQLITE_OK;
}

std::string Text(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return text ? text : "";
}

}  // namespace

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {}

int SqliteStore::WriterBusy(void* self, int attempts) {
  if (static_cast<SqliteStore*>(self)->closing_ || attempts * kBusyStepMs >= kBusyTimeoutMs)
    return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
  return 1;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(path));
  std::string reason;
  store->writer_ = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
  auto fail = [&](const std::string& why) {
    error = "cannot open database '" + path + "': " + why;
    return nullptr;
  };
  if (!store->writer_) return fail(reason);
  sqlite3* db = store->writer_;
  sqlite3_busy_handler(db, &SqliteStore::WriterBusy, store.get());
  // SQLite opens a file it may not write for reading only, without a word.
  if (sqlite3_db_readonly(db, "main") == 1)
    return fail("this process may not write the file (read-only)");
  // Processes that start together on one file take turns: a start that finds the file
  // locked (SQLite answers some of these at once, without waiting) tries again, for as long
  // as any statement waits for a lock.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    reason.clear();
    if (store->Prepare(reason)) break;
    if (reason.empty()) reason = sqlite3_errmsg(db);
    const bool busy = (sqlite3_errcode(db) & 0xFF) == SQLITE_BUSY;
    Exec(db, "ROLLBACK");
    if (!busy || std::chrono::steady_clock::now() >= giveUp) return fail(reason);
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
  }
  SqliteStore* s = store.get();
  store->queue_ = std::make_unique<CommitQueue>(
      kMaxBatch, [s](const auto& batch, auto& outcomes) { s->Commit(batch, outcomes); },
      [s] { s->ForgetOldClaims(); }, kUpkeepEvery);
  return store;
}

// The journal, the schema and the secret, in that order; false with a reason, or with the
// database's error on the writer.
bool SqliteStore::Prepare(std::string& why) {
  sqlite3* db = writer_;
  {
    // The first statement is where an unreadable or foreign file shows.
    Statement wal(db, "PRAGMA journal_mode=WAL");
    if (!wal || sqlite3_step(wal.get()) != SQLITE_ROW) return false;
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(wal.get(), 0));
    if (!mode || std::string(mode) != "wal") {
      why = "the write-ahead journal is not available there";
      return false;
    }
  }
  // The schema is brought up to date in a write transaction, which also proves that the
  // database, its journal and its folder can be written now.
  return Exec(db, "PRAGMA synchronous=FULL") && Exec(db, "BEGIN IMMEDIATE") && Migrate(why) &&
         LoadSecret(why) && Exec(db, "COMMIT");
}

// Runs inside Open's write transaction, which holds SQLite's write lock: processes that
// start together apply the migrations one after the other.
bool SqliteStore::Migrate(std::string& why) {
  sqlite3* db = writer_;
  if (!Exec(db, kMigrationTable)) return false;
  int applied = 0;
  {
    Statement latest(db, kLatestMigration);
    if (!latest || sqlite3_step(latest.get()) != SQLITE_ROW) return false;
    applied = sqlite3_column_int(latest.get(), 0);
  }
  if (applied > kSchemaVersion) {
    why = "its schema (version " + std::to_string(applied) + ") is newer than this program's (" +
          std::to_string(kSchemaVersion) + ")";
    return false;
  }
  for (int version = applied + 1; version <= kSchemaVersion; ++version) {
    if (!Exec(db, kMigrations[version - 1])) return false;
    Statement record(db, kRecordMigration);
    if (!record || sqlite3_bind_int(record.get(), 1, version) != SQLITE_OK ||
        sqlite3_bind_int64(record.get(), 2, int64_t(std::time(nullptr))) != SQLITE_OK ||
        sqlite3_step(record.get()) != SQLITE_DONE)
      return false;
  }
  return true;
}

bool SqliteStore::LoadSecret(std::string& why) {
  sqlite3* db = writer_;
  {
    Statement make(db, kMakeSecret);
    if (!make || !BindText(make.get(), 1, ToHex(RandomBytes(kTokenSecretBytes))) ||
        sqlite3_step(make.get()) != SQLITE_DONE)
      return false;
  }
  Statement read(db, kReadSecret);
  if (!read || sqlite3_step(read.get()) != SQLITE_ROW) return false;
  if (!FromHex(Text(read.get(), 0), secret_) || secret_.size() != kTokenSecretBytes) {
    why = "the token secret in table server_secret is damaged";
    return false;
  }
  return true;
}

SqliteStore::~SqliteStore() {
  closing_ = true;
  queue_.reset();
  for (sqlite3* db : readers_) sqlite3_close(db);
  // Closing the last connection checkpoints the journal into the database file.
  if (writer_) sqlite3_close(writer_);
}

void SqliteStore::LogFailure(const std::string& what, sqlite3* db) const {
  std::fprintf(stderr, "korvane-scores: %s in database '%s': %s\n", what.c_str(), path_.c_str(),
               db ? sqlite3_errmsg(db) : "no connection");
}

bool SqliteStore::Add(const StoredResult& result, const TokenClaim& claim, Done done) {
  return queue_->Push(result, claim, std::move(done));
}

void SqliteStore::Commit(const std::vector<const QueuedResult*>& batch,
                         std::vector<AddOutcome>& outcomes) {
  std::lock_guard lock(writerMutex_);
  bool ok = Exec(writer_, "BEGIN IMMEDIATE");
  if (ok) {
    Statement claim(writer_, kClaim), insert(writer_, kInsert);
    ok = claim && insert;
    for (size_t i = 0; ok && i < batch.size(); ++i) {
      const TokenClaim& c = batch[i]->Claim;
      ok = BindText(claim.get(), 1, c.Token) &&
           sqlite3_bind_int64(claim.get(), 2, c.Expires) == SQLITE_OK &&
           sqlite3_step(claim.get()) == SQLITE_DONE;
      sqlite3_reset(claim.get());
      if (!ok) break;
      // No change: the token is claimed already, by this process or another.
      if (sqlite3_changes(writer_) == 0) {
        outcomes[i] = AddOutcome::TokenUsed;
        continue;
      }
      ok = BindResult(insert.get(), batch[i]->Result) && sqlite3_step(insert.get()) == SQLITE_DONE;
      sqlite3_reset(insert.get());
      outcomes[i] = AddOutcome::Stored;
    }
    ok = ok && Exec(writer_, "COMMIT");
  }
  if (ok) return;
  const std::string what =
      "cannot store " + std::to_string(batch.size()) + (batch.size() == 1 ? " result" : " results");
  LogFailure(what, writer_);
  Exec(writer_, "ROLLBACK");
  std::fill(outcomes.begin(), outcomes.end(), AddOutcome::Failed);
}

bool SqliteStore::CommitRows(const std::vector<const StoredResult*>& rows) {
  std::lock_guard lock(writerMutex_);
  bool ok = Exec(writer_, "BEGIN IMMEDIATE");
  if (ok) {
    Statement insert(writer_, kInsert);
    ok = bool(insert);
    for (size_t i = 0; ok && i < rows.size(); ++i) {
      ok = BindResult(insert.get(), *rows[i]) && sqlite3_step(insert.get()) == SQLITE_DONE;
      sqlite3_reset(insert.get());
    }
    ok = ok && Exec(writer_, "COMMIT");
  }
  if (ok) return true;
  LogFailure("cannot store " + std::to_string(rows.size()) + " results", writer_);
  Exec(writer_, "ROLLBACK");
  return false;
}

bool SqliteStore::AddMany(const std::vector<StoredResult>& results) {
  std::vector<const StoredResult*> rows;
  rows.reserve(results.size());
  for (const StoredResult& r : results) rows.push_back(&r);
  // One commit for all of them, not the writer's batches.
  return CommitRows(rows);
}

void SqliteStore::ForgetOldClaims() {
  std::lock_guard lock(writerMutex_);
  Statement forget(writer_, kForgetClaims);
  if (!forget ||
      sqlite3_bind_int64(forget.get(), 1, int64_t(std::time(nullptr)) - kClaimKeptSeconds) !=
          SQLITE_OK ||
      sqlite3_step(forget.get()) != SQLITE_DONE)
    LogFailure("cannot forget old token claims", writer_);
}

sqlite3* SqliteStore::Reader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!readers_.empty()) {
      sqlite3* db = readers_.back();
      readers_.pop_back();
      return db;
    }
  }
  std::string error;
  sqlite3* db = OpenConnection(path_, SQLITE_OPEN_READONLY, error);
  if (!db)
    std::fprintf(stderr, "korvane-scores: cannot read database '%s': %s\n", path_.c_str(),
                 error.c_str());
  return db;
}

void SqliteStore::GiveBack(sqlite3* db) {
  std::lock_guard lock(readersMutex_);
  readers_.push_back(db);
}

int64_t SqliteStore::Count() {
  sqlite3* db = Reader();
  if (!db) return -1;
  int64_t count = -1;
  {
    Statement st(db, kCount);
    if (st && sqlite3_step(st.get()) == SQLITE_ROW)
      count = sqlite3_column_int64(st.get(), 0);
    else
      LogFailure("cannot count the results", db);
  }
  GiveBack(db);
  return count;
}

bool SqliteStore::ReadPage(int64_t page, int perPage, TablePage& out) {
  out = TablePage{};
  perPage = std::max(1, perPage);
  sqlite3* db = Reader();
  if (!db) return false;
  // One read transaction, so that the count and the rows agree.
  bool ok = Exec(db, "BEGIN");
  {
    Statement count(db, kCount);
    ok = ok && count && sqlite3_step(count.get()) == SQLITE_ROW;
    if (ok) out.Total = std::max<int64_t>(0, sqlite3_column_int64(count.get(), 0));
  }
  if (ok) {
    out.Pages = std::max<int64_t>(1, (out.Total + perPage - 1) / perPage);
    out.Page = std::clamp<int64_t>(page, 1, out.Pages);
    const int64_t offset = (out.Page - 1) * perPage;
    const int64_t rows = std::clamp<int64_t>(out.Total - offset, 0, perPage);
    // The lower half of the table is read from the bottom: its offset is then the distance
    // from the last row, never more than half of the table.
    const bool fromBottom = offset > out.Total - offset - rows;
    Statement select(db, fromBottom ? kPageFromBottom : kPageFromTop);
    ok = select && sqlite3_bind_int64(select.get(), 1, rows) == SQLITE_OK &&
         sqlite3_bind_int64(select.get(), 2, fromBottom ? out.Total - offset - rows : offset) ==
             SQLITE_OK;
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(select.get())) == SQLITE_ROW) {
      StoredResult r;
      r.Name = Text(select.get(), 0);
      r.Score = sqlite3_column_int(select.get(), 1);
      r.Message = Text(select.get(), 2);
      r.Created = sqlite3_column_int64(select.get(), 3);
      out.Rows.push_back(std::move(r));
    }
    ok = ok && step == SQLITE_DONE;
    if (fromBottom) std::reverse(out.Rows.begin(), out.Rows.end());
    for (size_t i = 0; i < out.Rows.size(); ++i) out.Rows[i].Rank = offset + 1 + int64_t(i);
  }
  if (!ok) LogFailure("cannot read the table", db);
  Exec(db, "COMMIT");
  GiveBack(db);
  return ok;
}
