// The guards in front of the table: the per-address request limits and the key under which
// a client address is counted (the tokens are in Token.h). Every guard keeps bounded state
// in memory and is safe to call from several threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct sockaddr;

using SteadyTime = std::chrono::steady_clock::time_point;

// The key under which a client is counted by the limits: an IPv4 address as it is; an
// IPv6 address by its first 64 bits, the network one household or one rented server
// usually holds whole; an IPv4 address written as IPv6 (::ffff:a.b.c.d) as that IPv4
// address. Keys are short binary strings: equal for the same client, different for
// different families. Any other kind of address has one key of its own.
std::string RateKey(const sockaddr* address);
// The address as text for the log ("192.0.2.7", "2001:db8::1"); "?" when it has none.
std::string AddressText(const sockaddr* address);

// At most perMinute uses per key in each minute (fixed windows that start at a key's first
// use); 0 turns the limit off. The table of keys holds at most capacity of them: a new key
// beyond that forgets the key whose window started first, so only windows that have ended,
// or the oldest of a crowd of more than capacity keys seen within one minute, are ever
// forgotten, and a flood of new keys cannot reset the counts of the others at once.
class RateLimiter {
 public:
  static constexpr size_t kDefaultCapacity = 100000;

  explicit RateLimiter(unsigned perMinute, size_t capacity = kDefaultCapacity);

  // Takes one use for key; false (and nothing taken) when the key has used up its minute.
  bool Take(const std::string& key, SteadyTime now);
  // Returns a use that Take gave but that turned out not to count (a refused result).
  void GiveBack(const std::string& key);
  size_t Keys() const;

 private:
  struct Window {
    SteadyTime Start;
    unsigned Count = 0;
    std::list<std::string>::iterator Age;  // the key's place in byStart_
  };
  const unsigned perMinute_;
  const size_t capacity_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
  std::list<std::string> byStart_;  // keys, the earliest window start first
};
