// The two guards in front of the table: one-time tokens and the per-address rate limit.
// Both keep bounded state in memory and are safe to call from several threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

using SteadyTime = std::chrono::steady_clock::time_point;

// One-time tokens. A token is 32 lower-case hexadecimal digits (128 bits from the system's
// random source), valid for its lifetime after it was issued and for one use. At most
// capacity tokens are outstanding: issuing one more forgets the oldest, so a flood of
// first requests costs a fixed amount of memory and only shortens how long a token waits.
// Tokens live in memory only: a restart forgets them (a game that asked just before a
// restart has its result refused, like one that waited too long).
class TokenBook {
 public:
  enum class Use { Ok, Unknown, Expired };

  TokenBook(size_t capacity, std::chrono::seconds lifetime);

  std::string Issue(SteadyTime now);
  // Ok consumes the token; every later use of it is Unknown.
  Use Redeem(std::string_view token, SteadyTime now);
  size_t Outstanding() const;

 private:
  struct Issued {
    std::string Token;
    SteadyTime Expires;
  };
  void Forget(const Issued& oldest);

  const size_t capacity_;
  const std::chrono::seconds lifetime_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, SteadyTime> live_;
  std::deque<Issued> order_;  // oldest first; may still name tokens used since
};

// At most perMinute submissions per client address in each minute (fixed windows that
// start at an address's first submission); 0 turns the limit off. The table of addresses
// is bounded: when it is full, the addresses whose window has ended are dropped, and if
// that is not enough the table starts afresh.
class RateLimiter {
 public:
  static constexpr size_t kMaxAddresses = 100000;

  explicit RateLimiter(unsigned perMinute) : perMinute_(perMinute) {}
  bool Allow(const std::string& address, SteadyTime now);

 private:
  struct Window {
    SteadyTime Start;
    unsigned Count = 0;
  };
  const unsigned perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};
