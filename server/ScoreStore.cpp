#include "ScoreStore.h"

#include <future>

#include "SqliteStore.h"

// Every database is a SQLite file today.
std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& database, std::string& error) {
  return SqliteStore::Open(database, error);
}

bool ScoreStore::AddAndWait(const StoredResult& result) {
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> stored = done->get_future();
  if (!Add(result, [done](bool ok) { done->set_value(ok); })) return false;
  return stored.get();
}
