/*
 * RateKey and AddressText turn a socket address into a counting key or a log text. RateLimiter
 * counts uses per key in fixed one-minute windows, held in a hash map, with a list of keys in
 * window-start order that picks the one to forget when the map is full.
 */
#include "Guards.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

std::string RateKey(const sockaddr* address) {
  // A null address and every unknown family share this one-byte key, so they are counted together.
  if (!address) return std::string(1, '\0');
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    std::string key(1, '4');
    key.append(reinterpret_cast<const char*>(&v4->sin_addr), 4);
    return key;
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    const auto* bytes = reinterpret_cast<const char*>(&v6->sin6_addr);
    // The last four bytes of a mapped address give the same key as the plain IPv4 address.
    if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
      return std::string(1, '4') + std::string(bytes + 12, 4);
    return std::string(1, '6') + std::string(bytes, 8);
  }
  return std::string(1, '\0');
}

std::string AddressText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (address && address->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  else if (address && address->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
              sizeof text);
  return text;
}

RateLimiter::RateLimiter(unsigned perMinute, size_t capacity)
    : perMinute_(perMinute), capacity_(std::max<size_t>(1, capacity)) {}

bool RateLimiter::Take(const std::string& key, SteadyTime now) {
  if (perMinute_ == 0) return true;
  constexpr auto kMinute = std::chrono::minutes(1);
  std::lock_guard lock(mutex_);
  auto it = windows_.find(key);
  if (it == windows_.end()) {
    // The list's front is the key whose window started earliest.
    if (windows_.size() >= capacity_) {
      windows_.erase(byStart_.front());
      byStart_.pop_front();
    }
    it = windows_.emplace(key, Window{now, 0, byStart_.insert(byStart_.end(), key)}).first;
  }
  Window& w = it->second;
  // With perMinute 3, uses at 0s, 10s and 20s pass, one at 30s is refused, and one at 61s opens a
  // new window.
  if (now - w.Start >= kMinute) {
    // A new window: the key moves to the young end of the age order.
    w.Start = now;
    w.Count = 0;
    // Splicing keeps w.Age valid.
    byStart_.splice(byStart_.end(), byStart_, w.Age);
  }
  if (w.Count >= perMinute_) return false;
  ++w.Count;
  return true;
}

void RateLimiter::GiveBack(const std::string& key) {
  if (perMinute_ == 0) return;
  std::lock_guard lock(mutex_);
  const auto it = windows_.find(key);
  // A key that is unknown, forgotten, or at zero is left as it is, so the unsigned count never
  // wraps.
  if (it != windows_.end() && it->second.Count > 0) --it->second.Count;
}

size_t RateLimiter::Keys() const {
  std::lock_guard lock(mutex_);
  return windows_.size();
}
