// The world table on disk: one SQLite database file.
//
// The file is in WAL journal mode with synchronous=FULL, so a result whose Add has
// returned Stored is on disk and survives a crash of the server or of the machine. Every
// statement is prepared with parameters; no outside text is ever part of SQL.
//
// Writes go through one writer thread that commits whatever has queued up together in
// one transaction (one disk sync for many results) and only then answers each Add. Reads
// run on their own connections, next to the writer.
//
// Threads: every member may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

struct StoredResult {
  int64_t Rank = 0;  // 1 for the best
  std::string Name;
  int32_t Score = 0;
  std::string Message;
  int64_t Created = 0;  // seconds since 1970, UTC
};

class ScoreStore {
 public:
  // Opens or creates the database. Null, with a one-line reason, when it cannot be used.
  static std::unique_ptr<ScoreStore> Open(const std::string& path, std::string& error);
  // Finishes the queued writes, then closes.
  ~ScoreStore();

  // Stores one result; blocks until it is committed. False when the database refused it.
  bool Add(const std::string& name, int32_t score, const std::string& message, int64_t created);
  // Stores many in one transaction (seeding for measurements).
  bool AddMany(const std::vector<StoredResult>& results);

  // Results from rank offset + 1 on, at most limit of them, best first (equal scores: the
  // earlier first), and the number of results in the table.
  bool Page(int64_t offset, int limit, std::vector<StoredResult>& rows, int64_t& total);
  int64_t Count() const { return count_.load(); }

 private:
  struct Job {
    std::string Name;
    int32_t Score;
    std::string Message;
    int64_t Created;
    std::promise<bool> Done;
  };

  explicit ScoreStore(std::string path);
  sqlite3* Reader();
  void GiveBack(sqlite3* db);
  void WriterLoop();
  bool Commit(std::vector<Job>& batch);

  const std::string path_;
  sqlite3* writer_ = nullptr;
  std::mutex writerMutex_;  // held while a transaction runs on writer_
  std::atomic<int64_t> count_{0};

  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::thread writerThread_;

  std::mutex readersMutex_;
  std::vector<sqlite3*> readers_;
};
