// The world table in one SQLite database file.
//
// The file is in WAL journal mode with synchronous=FULL, so a result whose Add has reported
// stored is on disk and survives a crash of the server or of the machine. Every statement
// is prepared with parameters; no outside text is ever part of SQL.
//
// Writes go through one writer thread (CommitQueue.h) that commits whatever has queued up
// together in one transaction and only then reports each Add. Reads run on their own
// connections, next to the writer. The number of results is kept by triggers in a one-row
// table, so counting costs the same at a million rows as at ten, and rows that an operator
// deletes with the sqlite3 shell are counted out at once. Several processes on one machine
// may share the file: SQLite's locks order their transactions.
//
// Threads: every member may be called from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CommitQueue.h"
#include "ScoreStore.h"

struct sqlite3;

class SqliteStore : public ScoreStore {
 public:
  // Opens or creates the database file and brings its schema up to date. Null, with one
  // line naming the file and SQLite's reason, when it cannot be read, is not a database,
  // or cannot be written.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error);
  ~SqliteStore() override;

  bool Add(const StoredResult& result, const TokenClaim& claim, Done done) override;
  bool AddMany(const std::vector<StoredResult>& results) override;
  bool ReadPage(int64_t page, int perPage, TablePage& out) override;
  int64_t Count() override;
  std::string Describe() const override { return "database " + path_; }

 private:
  explicit SqliteStore(std::string path);
  bool Prepare(std::string& why);
  bool Migrate(std::string& why);
  bool LoadSecret(std::string& why);
  sqlite3* Reader();
  void GiveBack(sqlite3* db);
  void Commit(const std::vector<const QueuedResult*>& batch, std::vector<AddOutcome>& outcomes);
  bool CommitRows(const std::vector<const StoredResult*>& rows);
  void ForgetOldClaims();
  void LogFailure(const std::string& what, sqlite3* db) const;
  // The writer's wait for another process's lock: up to the busy time, or until closing.
  static int WriterBusy(void* self, int attempts);

  const std::string path_;
  sqlite3* writer_ = nullptr;
  std::mutex writerMutex_;  // held while a transaction runs on writer_
  std::atomic<bool> closing_{false};
  std::unique_ptr<CommitQueue> queue_;

  std::mutex readersMutex_;
  std::vector<sqlite3*> readers_;
};
