// The world table in one SQLite database file.
//
// The file is in WAL journal mode with synchronous=FULL, so a result whose Add has reported
// stored is on disk and survives a crash of the server or of the machine. Every statement
// is prepared with parameters; no outside text is ever part of SQL.
//
// Writes go through one writer thread that commits whatever has queued up together in one
// transaction (one disk sync for many results) and only then reports each Add. Reads run on
// their own connections, next to the writer. The number of results is kept by triggers in
// a one-row table, so counting costs the same at a million rows as at ten, and rows that
// an operator deletes with the sqlite3 shell are counted out at once.
//
// Threads: every member may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScoreStore.h"

struct sqlite3;

class SqliteStore : public ScoreStore {
 public:
  // Opens or creates the database file. Null, with one line naming the file and SQLite's
  // reason, when it cannot be read, is not a database, or cannot be written.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error);
  ~SqliteStore() override;

  bool Add(const StoredResult& result, Done done) override;
  bool AddMany(const std::vector<StoredResult>& results) override;
  bool ReadPage(int64_t page, int perPage, TablePage& out) override;
  int64_t Count() override;
  std::string Describe() const override { return "database " + path_; }

 private:
  struct Job {
    StoredResult Result;
    Done Finished;
  };

  explicit SqliteStore(std::string path);
  sqlite3* Reader();
  void GiveBack(sqlite3* db);
  void WriterLoop();
  bool Commit(const std::vector<const StoredResult*>& batch);
  void LogFailure(const char* what, sqlite3* db) const;
  // The writer's wait for another process's lock: up to the busy time, or until closing.
  static int WriterBusy(void* self, int attempts);

  const std::string path_;
  sqlite3* writer_ = nullptr;
  std::mutex writerMutex_;  // held while a transaction runs on writer_
  std::atomic<bool> closing_{false};

  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::thread writerThread_;

  std::mutex readersMutex_;
  std::vector<sqlite3*> readers_;
};
