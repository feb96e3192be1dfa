/*
 * Picks SqliteStore or PostgresStore from the database string, and makes Add blocking by waiting
 * on a promise that its callback fulfils.
 */
#include "ScoreStore.h"

#include <future>

#include "PostgresStore.h"
#include "SqliteStore.h"

std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& database, std::string& error) {
  if (IsPostgresUri(database)) return PostgresStore::Open(database, error);
  return SqliteStore::Open(database, error);
}

AddOutcome ScoreStore::AddAndWait(const StoredResult& result, const TokenClaim& claim) {
  auto done = std::make_shared<std::promise<AddOutcome>>();
  std::future<AddOutcome> outcome = done->get_future();
  // When Add is refused, done never runs, so Failed is returned instead of waiting forever.
  if (!Add(result, claim, [done](AddOutcome o) { done->set_value(o); })) return AddOutcome::Failed;
  return outcome.get();
}
