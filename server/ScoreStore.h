// The world table's storage, as the server sees it: results go in one at a time, each with
// the token it came with, and come out a page at a time, best first. The server knows
// nothing of the database behind it; Open chooses the implementation from the --db value
// alone: a postgresql:// (or postgres://) URI is a PostgreSQL database (PostgresStore.h),
// anything else the path of a SQLite file (SqliteStore.h). Both keep the same tables and
// behave the same; several server processes may share one database of either kind.
//
// The schema is created or brought up to date by Open, one numbered migration after the
// other, each recorded in the table schema_migrations in the transaction that applies it;
// processes that start together apply each migration once. A database whose schema is newer
// than this program knows is refused.
//
// Tokens: each result is stored together with its token's claim, in one transaction. A
// token is claimed once: the table used_tokens holds it under a unique key, so of any
// number of results that carry one token (from any number of processes at once) exactly
// one is stored, and the others report TokenUsed. A claim is kept for ten minutes after
// its token has expired (longer than any clock skew between processes), then forgotten.
//
// The secret that seals tokens (Token.h) lives in the database, in the one-row table
// server_secret: the first process that opens a database makes it from the system's random
// source, and every later one reads the same. It is never logged. Whoever can read that
// table can make tokens; they could not do more with them than ask the server for tokens,
// and each token still stores one result only.
//
// A result whose Add has reported Stored is durable: it survives a crash of the server or
// of the machine (PostgreSQL: of the database server too, with its default
// synchronous_commit). A failed write or read is logged on stderr with the database's
// reason.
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

// The token a result came with, and when it expires (seconds since 1970).
struct TokenClaim {
  std::string Token;
  int64_t Expires = 0;
};

// One page of the table.
struct TablePage {
  int64_t Page = 1;   // the page shown: the one asked for, or the last when that is past the end
  int64_t Pages = 1;  // pages of the whole table; an empty table has one (empty) page
  int64_t Total = 0;  // results in the table
  std::vector<StoredResult> Rows;  // ranked, best first
};

enum class AddOutcome {
  Stored,     // committed, with its token's claim
  TokenUsed,  // nothing stored: the token was claimed before
  Failed,     // nothing stored: the database refused the transaction
};

// How long a token's claim is kept after the token has expired.
constexpr int64_t kClaimKeptSeconds = 600;

class ScoreStore {
 public:
  // Runs once with the outcome of an Add.
  using Done = std::function<void(AddOutcome)>;

  // Opens or creates the store that database names (above) and brings its schema up to
  // date. Null, with one line naming the database and the reason, when it cannot be
  // reached, read or written: a server that could only refuse results does not start.
  static std::unique_ptr<ScoreStore> Open(const std::string& database, std::string& error);
  // Finishes the queued writes, then closes.
  virtual ~ScoreStore() = default;

  // Queues one result with its token's claim. done runs later on the store's own thread.
  // False, and done never runs, when the store is closing.
  virtual bool Add(const StoredResult& result, const TokenClaim& claim, Done done) = 0;
  // Stores one result and waits for the outcome.
  AddOutcome AddAndWait(const StoredResult& result, const TokenClaim& claim);
  // Stores many, without tokens, in one transaction (seeding for measurements and tests).
  virtual bool AddMany(const std::vector<StoredResult>& results) = 0;

  // Page page (1 is the first) of perPage results, read in one transaction with the count,
  // so that rows removed or added by anyone are reflected at once. A page past the end
  // gives the last one. False when the database cannot be read.
  virtual bool ReadPage(int64_t page, int perPage, TablePage& out) = 0;
  // The number of results, read from the database; -1 when it cannot be read.
  virtual int64_t Count() = 0;
  // What the listening line names: "database FILE", or "PostgreSQL database NAME on
  // HOST:PORT as USER" (never a password).
  virtual std::string Describe() const = 0;
  // The secret that seals tokens, the same for every process on this database.
  const std::string& Secret() const { return secret_; }

 protected:
  std::string secret_;
};

// True when database names a PostgreSQL database rather than a SQLite file.
bool IsPostgresUri(const std::string& database);
