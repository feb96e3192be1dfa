// The guards in front of the table: one-time tokens, the per-address request limits and the
// key under which a client address is counted. Every guard keeps bounded state in memory
// and is safe to call from several threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct sockaddr;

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
