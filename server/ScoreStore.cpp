#include "ScoreStore.h"

#include <sqlite3.h>

#include <utility>

namespace {

// The most results one transaction commits.
constexpr size_t kMaxBatch = 1024;
// How long a connection waits for a lock held by another (a checkpoint) before failing.
constexpr int kBusyTimeoutMs = 5000;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS results("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  message TEXT NOT NULL,"
    "  created INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS results_by_rank ON results(score DESC, id);";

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

bool BindResult(sqlite3_stmt* st, const std::string& name, int32_t score,
                const std::string& message, int64_t created) {
  return sqlite3_bind_text(st, 1, name.data(), int(name.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_bind_int(st, 2, score) == SQLITE_OK &&
         sqlite3_bind_text(st, 3, message.data(), int(message.size()), SQLITE_TRANSIENT) ==
             SQLITE_OK &&
         sqlite3_bind_int64(st, 4, created) == SQLITE_OK;
}

const char* const kInsert =
    "INSERT INTO results(name, score, message, created) VALUES(?1, ?2, ?3, ?4)";

}  // namespace

ScoreStore::ScoreStore(std::string path) : path_(std::move(path)) {}

std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& path, std::string& error) {
  std::unique_ptr<ScoreStore> store(new ScoreStore(path));
  std::string reason;
  store->writer_ = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
  auto fail = [&](const std::string& why) {
    error = "cannot open database '" + path + "': " + why;
    return nullptr;
  };
  if (!store->writer_) return fail(reason);
  sqlite3* db = store->writer_;
  {
    // The first statement is where an unreadable or foreign file shows.
    Statement wal(db, "PRAGMA journal_mode=WAL");
    if (!wal || sqlite3_step(wal.get()) != SQLITE_ROW) return fail(sqlite3_errmsg(db));
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(wal.get(), 0));
    if (!mode || std::string(mode) != "wal")
      return fail("the write-ahead journal is not available there");
  }
  if (!Exec(db, "PRAGMA synchronous=FULL") || !Exec(db, kSchema)) return fail(sqlite3_errmsg(db));
  {
    Statement count(db, "SELECT COUNT(*) FROM results");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return fail(sqlite3_errmsg(db));
    store->count_ = sqlite3_column_int64(count.get(), 0);
  }
  store->writerThread_ = std::thread([s = store.get()] { s->WriterLoop(); });
  return store;
}

ScoreStore::~ScoreStore() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  if (writerThread_.joinable()) writerThread_.join();
  for (sqlite3* db : readers_) sqlite3_close(db);
  // Closing the last connection checkpoints the journal into the database file.
  if (writer_) sqlite3_close(writer_);
}

bool ScoreStore::Add(const std::string& name, int32_t score, const std::string& message,
                     int64_t created) {
  std::future<bool> done;
  {
    std::lock_guard lock(queueMutex_);
    if (stopping_) return false;
    queue_.push_back({name, score, message, created, {}});
    done = queue_.back().Done.get_future();
  }
  queued_.notify_one();
  return done.get();
}

void ScoreStore::WriterLoop() {
  std::vector<Job> batch;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to write
      while (!queue_.empty() && batch.size() < kMaxBatch) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    const bool ok = Commit(batch);
    for (Job& job : batch) job.Done.set_value(ok);
    batch.clear();
  }
}

bool ScoreStore::Commit(std::vector<Job>& batch) {
  std::lock_guard lock(writerMutex_);
  if (!Exec(writer_, "BEGIN IMMEDIATE")) return false;
  Statement insert(writer_, kInsert);
  bool ok = bool(insert);
  for (size_t i = 0; ok && i < batch.size(); ++i) {
    const Job& job = batch[i];
    ok = BindResult(insert.get(), job.Name, job.Score, job.Message, job.Created) &&
         sqlite3_step(insert.get()) == SQLITE_DONE;
    sqlite3_reset(insert.get());
  }
  if (ok && Exec(writer_, "COMMIT")) {
    count_ += int64_t(batch.size());
    return true;
  }
  Exec(writer_, "ROLLBACK");
  return false;
}

bool ScoreStore::AddMany(const std::vector<StoredResult>& results) {
  std::vector<Job> batch;
  batch.reserve(results.size());
  for (const StoredResult& r : results)
    batch.push_back({r.Name, r.Score, r.Message, r.Created, {}});
  // One commit for all of them, not the writer's batches.
  return Commit(batch);
}

sqlite3* ScoreStore::Reader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!readers_.empty()) {
      sqlite3* db = readers_.back();
      readers_.pop_back();
      return db;
    }
  }
  std::string error;
  return OpenConnection(path_, SQLITE_OPEN_READONLY, error);
}

void ScoreStore::GiveBack(sqlite3* db) {
  std::lock_guard lock(readersMutex_);
  readers_.push_back(db);
}

bool ScoreStore::Page(int64_t offset, int limit, std::vector<StoredResult>& rows, int64_t& total) {
  rows.clear();
  sqlite3* db = Reader();
  if (!db) return false;
  bool ok = true;
  {
    // One read transaction, so that the count and the rows agree.
    ok = Exec(db, "BEGIN");
    Statement count(db, "SELECT COUNT(*) FROM results");
    Statement page(db,
                   "SELECT name, score, message, created FROM results "
                   "ORDER BY score DESC, id LIMIT ?1 OFFSET ?2");
    ok = ok && count && page && sqlite3_step(count.get()) == SQLITE_ROW;
    if (ok) total = sqlite3_column_int64(count.get(), 0);
    ok = ok && sqlite3_bind_int(page.get(), 1, limit) == SQLITE_OK &&
         sqlite3_bind_int64(page.get(), 2, offset) == SQLITE_OK;
    int step = SQLITE_ROW;
    for (int64_t rank = offset + 1; ok && (step = sqlite3_step(page.get())) == SQLITE_ROW; ++rank) {
      StoredResult r;
      r.Rank = rank;
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(page.get(), 0));
      r.Name = name ? name : "";
      r.Score = sqlite3_column_int(page.get(), 1);
      const auto* message = reinterpret_cast<const char*>(sqlite3_column_text(page.get(), 2));
      r.Message = message ? message : "";
      r.Created = sqlite3_column_int64(page.get(), 3);
      rows.push_back(std::move(r));
    }
    ok = ok && step == SQLITE_DONE;
  }
  Exec(db, "COMMIT");
  GiveBack(db);
  return ok;
}
