// The writer of a store: one thread that commits whatever results have queued up together,
// in one transaction (one disk sync for many results), and only then reports each one. Both
// stores use it; the store gives the transaction (Commit) and the housekeeping between
// transactions (Upkeep).
//
// A batch holds at most maxBatch results. Within one batch a token appears at most once:
// a later result with a token already in the batch is reported TokenUsed without reaching
// the database, so the store's transaction never sees one token twice.
//
// Close stops taking results, commits what is queued, and joins the thread; the destructor
// closes. Threads: Push and Close from any thread; Commit and Upkeep run on the writer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ScoreStore.h"

struct QueuedResult {
  StoredResult Result;
  TokenClaim Claim;
};

class CommitQueue {
 public:
  // Stores the batch in one transaction and fills outcomes (one per result, in order).
  using Commit = std::function<void(const std::vector<const QueuedResult*>& batch,
                                    std::vector<AddOutcome>& outcomes)>;
  using Upkeep = std::function<void()>;

  CommitQueue(size_t maxBatch, Commit commit, Upkeep upkeep, std::chrono::seconds upkeepEvery);
  ~CommitQueue();
  CommitQueue(const CommitQueue&) = delete;
  CommitQueue& operator=(const CommitQueue&) = delete;

  // False, and done never runs, once Close has begun.
  bool Push(const StoredResult& result, const TokenClaim& claim, ScoreStore::Done done);
  void Close();

 private:
  struct Job {
    QueuedResult Item;
    ScoreStore::Done Done;
  };
  void Loop();

  const size_t maxBatch_;
  const Commit commit_;
  const Upkeep upkeep_;
  const std::chrono::seconds upkeepEvery_;

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Job> queue_;
  bool closing_ = false;
  std::thread thread_;
};
