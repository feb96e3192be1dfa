// The world table's storage, as the server sees it: results go in one at a time and
// come out a page at a time, best first. The server knows nothing of the database behind
// it; Open chooses the implementation from the --db value (today one: a SQLite file).
//
// A result whose Add has reported stored is durable: it survives a crash of the server or
// of the machine. A failed write or read is logged on stderr with the database's reason.
//
// Threads: every member may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct StoredResult {
  int64_t Rank = 0;  // 1 for the best
  std::string Name;
  int32_t Score = 0;
  std::string Message;
  int64_t Created = 0;  // seconds since 1970, UTC
};

// One page of the table.
struct TablePage {
  int64_t Page = 1;   // the page shown: the one asked for, or the last when that is past the end
  int64_t Pages = 1;  // pages of the whole table; an empty table has one (empty) page
  int64_t Total = 0;  // results in the table
  std::vector<StoredResult> Rows;  // ranked, best first
};

class ScoreStore {
 public:
  // Runs once with true when the result is committed, false when the database refused it.
  using Done = std::function<void(bool stored)>;

  // Opens or creates the store named by database (a file path). Null, with one line naming
  // the database and the reason, when it cannot be read or cannot be written: a server
  // that could only refuse results does not start.
  static std::unique_ptr<ScoreStore> Open(const std::string& database, std::string& error);
  // Finishes the queued writes, then closes.
  virtual ~ScoreStore() = default;

  // Queues one result. done runs later on the store's own thread. False, and done never
  // runs, when the store is closing.
  virtual bool Add(const StoredResult& result, Done done) = 0;
  // Stores one result and waits for its commit.
  bool AddAndWait(const StoredResult& result);
  // Stores many in one transaction (seeding for measurements and tests).
  virtual bool AddMany(const std::vector<StoredResult>& results) = 0;

  // Page page (1 is the first) of perPage results, read in one transaction with the count,
  // so that rows removed or added by anyone are reflected at once. A page past the end
  // gives the last one. False when the database cannot be read.
  virtual bool ReadPage(int64_t page, int perPage, TablePage& out) = 0;
  // The number of results, read from the database; -1 when it cannot be read.
  virtual int64_t Count() = 0;
  // What the listening line names: "database FILE".
  virtual std::string Describe() const = 0;
};
