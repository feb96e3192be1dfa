// The world table in a PostgreSQL database, through libpq, for several server processes on
// one or more machines.
//
// The database is named by a URI, postgresql://USER@HOST:PORT/DATABASE?OPTIONS, as libpq
// reads it (a host of a folder reaches a unix socket there: postgresql:///scores?host=
// /var/run/postgresql). A URI that holds a password is refused: the command line is open
// to every user of the machine. The password goes in a password file instead (the URI's
// passfile=FILE, or ~/.pgpass), or the server's user logs in without one (peer).
//
// Same tables and behaviour as the SQLite store (ScoreStore.h). The SQL is what
// PostgreSQL-compatible distributed databases speak too: transactions, parameterised
// statements, INSERT ... ON CONFLICT DO NOTHING ... RETURNING, INSERTs in a WITH query, an
// identity column, a B-tree index in rank order, row triggers in PL/pgSQL that keep the
// count; no advisory locks, no LISTEN/NOTIFY, no temporary tables. A transaction that the database
// aborts for a serialisation conflict or a deadlock is tried again (up to three times).
//
// Writes: one connection on the writer thread commits each batch as one statement, so in
// one transaction and one round trip: it claims the batch's tokens (in token order, so that
// two processes never wait for each other in a circle) and inserts the results whose claim
// went through. A result is reported only after that statement has returned, committed.
// A connection that breaks (the database restarted, or dropped it) is opened again; the
// batch it cut off goes again when none of its tokens is claimed (so it was certainly not
// stored), and is reported failed otherwise (it may have been stored; it was not
// acknowledged, and is not stored twice).
// Reads use a pool of connections, each page in one REPEATABLE READ transaction; a pooled
// connection found broken is replaced and the read made once more.
//
// Waits are bounded: 5 s to connect, 2 s for a lock, 10 s for a statement. A store that
// closes cancels the statement under way, so that a stop is never held up by the
// database.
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

struct pg_conn;
struct pg_cancel;

class PostgresStore : public ScoreStore {
 public:
  // Connects, and brings the schema up to date. Null, with one line naming the database
  // (never with a password) and PostgreSQL's reason, when it cannot be reached or used.
  static std::unique_ptr<PostgresStore> Open(const std::string& uri, std::string& error);
  ~PostgresStore() override;

  bool Add(const StoredResult& result, const TokenClaim& claim, Done done) override;
  bool AddMany(const std::vector<StoredResult>& results) override;
  bool ReadPage(int64_t page, int perPage, TablePage& out) override;
  int64_t Count() override;
  std::string Describe() const override { return description_; }

 private:
  explicit PostgresStore(std::string uri);
  bool Migrate(std::string& why);
  bool LoadSecret(std::string& why);
  pg_conn* Reader();
  void GiveBack(pg_conn* db);
  void Commit(const std::vector<const QueuedResult*>& batch, std::vector<AddOutcome>& outcomes);
  // One try of a batch's transaction; false with the failure's SQLSTATE.
  bool TryCommit(const std::vector<const QueuedResult*>& batch, std::vector<AddOutcome>& outcomes,
                 std::string& state);
  bool NoneClaimed(const std::vector<const QueuedResult*>& batch);
  bool ReadPageOn(pg_conn* db, int64_t page, int perPage, TablePage& out);
  bool InsertRows(const std::vector<const StoredResult*>& rows);
  void ForgetOldClaims();
  bool WriterReady();
  void LogFailure(const std::string& what, pg_conn* db) const;

  const std::string uri_;
  std::string description_;
  pg_conn* writer_ = nullptr;
  pg_cancel* writerCancel_ = nullptr;
  std::mutex writerMutex_;  // held while a transaction runs on writer_
  std::atomic<bool> writerBusy_{false};
  std::unique_ptr<CommitQueue> queue_;

  std::mutex readersMutex_;
  std::vector<pg_conn*> readers_;
};
