/*
 * Push hands jobs to a single writer thread under mutex_, and Loop drains them in batches. Each
 * batch is cut down to one job per token, passed to commit_, and then each job's Done is called
 * with its outcome, all on the writer thread. Close sets closing_, wakes the writer and joins it
 * after it has emptied the queue.
 */
#include "CommitQueue.h"

#include <set>
#include <string_view>

CommitQueue::CommitQueue(size_t maxBatch, Commit commit, Upkeep upkeep,
                         std::chrono::seconds upkeepEvery)
    : maxBatch_(maxBatch ? maxBatch : 1),
      commit_(std::move(commit)),
      upkeep_(std::move(upkeep)),
      upkeepEvery_(upkeepEvery) {
  // Started last, once every member it reads is set.
  thread_ = std::thread([this] { Loop(); });
}

CommitQueue::~CommitQueue() { Close(); }

bool CommitQueue::Push(const StoredResult& result, const TokenClaim& claim, ScoreStore::Done done) {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return false;
    queue_.push_back({{result, claim}, std::move(done)});
  }
  queued_.notify_one();
  return true;
}

void CommitQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  queued_.notify_all();
  // The joinable check makes a second Close, such as the destructor's after an explicit one, do
  // nothing.
  if (thread_.joinable()) thread_.join();
}

void CommitQueue::Loop() {
  using Clock = std::chrono::steady_clock;
  // Starting at now runs the upkeep on the first pass.
  auto nextUpkeep = Clock::now();
  std::vector<Job> jobs;
  std::vector<const QueuedResult*> batch;
  std::vector<size_t> inBatch;  // the job of each batch entry
  std::vector<AddOutcome> outcomes, committed;
  for (;;) {
    bool closing;
    {
      std::lock_guard lock(mutex_);
      closing = closing_;
    }
    if (!closing && Clock::now() >= nextUpkeep) {
      if (upkeep_) upkeep_();
      nextUpkeep = Clock::now() + upkeepEvery_;
    }
    {
      std::unique_lock lock(mutex_);
      // Wakes at nextUpkeep even with no job; an empty queue then goes back to the top, where the
      // upkeep runs.
      queued_.wait_until(lock, nextUpkeep, [&] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) {
        if (closing_) return;  // closing, and nothing left to write
        continue;              // time for the upkeep
      }
      // Jobs beyond maxBatch_ stay queued for the next pass; while closing the loop keeps going
      // until the queue is empty.
      while (!queue_.empty() && jobs.size() < maxBatch_) {
        jobs.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    // A token that comes again within the batch is used already: only its first result
    // goes to the database.
    outcomes.assign(jobs.size(), AddOutcome::TokenUsed);
    // The views point into jobs, which does not change size until the batch is reported.
    std::set<std::string_view> tokens;
    batch.clear();
    inBatch.clear();
    for (size_t i = 0; i < jobs.size(); ++i) {
      if (!tokens.insert(jobs[i].Item.Claim.Token).second) continue;
      batch.push_back(&jobs[i].Item);
      inBatch.push_back(i);
    }
    // An entry that commit_ leaves untouched is reported Failed.
    committed.assign(batch.size(), AddOutcome::Failed);
    commit_(batch, committed);
    // For job tokens a, b, a: the batch is a, b with inBatch 0, 1, and job 2 keeps TokenUsed.
    for (size_t k = 0; k < batch.size(); ++k) outcomes[inBatch[k]] = committed[k];
    for (size_t i = 0; i < jobs.size(); ++i) jobs[i].Done(outcomes[i]);
    jobs.clear();
  }
}
