#include "Guards.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace {

void RandomBytes(uint8_t* out, size_t n) {
  while (n > 0) {
    const ssize_t got = getrandom(out, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random source");
    }
    out += got;
    n -= size_t(got);
  }
}

}  // namespace

TokenBook::TokenBook(size_t capacity, std::chrono::seconds lifetime)
    : capacity_(capacity), lifetime_(lifetime) {}

void TokenBook::Forget(const Issued& oldest) {
  const auto it = live_.find(oldest.Token);
  if (it != live_.end() && it->second == oldest.Expires) live_.erase(it);
}

std::string TokenBook::Issue(SteadyTime now) {
  uint8_t bytes[16];
  RandomBytes(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token(32, '0');
  for (size_t i = 0; i < sizeof bytes; ++i) {
    token[2 * i] = kHex[bytes[i] >> 4];
    token[2 * i + 1] = kHex[bytes[i] & 15];
  }

  std::lock_guard lock(mutex_);
  while (!order_.empty() && (order_.front().Expires <= now || order_.size() >= capacity_)) {
    Forget(order_.front());
    order_.pop_front();
  }
  const SteadyTime expires = now + lifetime_;
  live_[token] = expires;
  order_.push_back({token, expires});
  return token;
}

TokenBook::Use TokenBook::Redeem(std::string_view token, SteadyTime now) {
  std::lock_guard lock(mutex_);
  const auto it = live_.find(std::string(token));
  if (it == live_.end()) return Use::Unknown;
  const bool expired = it->second <= now;
  live_.erase(it);
  return expired ? Use::Expired : Use::Ok;
}

size_t TokenBook::Outstanding() const {
  std::lock_guard lock(mutex_);
  return live_.size();
}

std::string RateKey(const sockaddr* address) {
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
    if (windows_.size() >= capacity_) {
      windows_.erase(byStart_.front());
      byStart_.pop_front();
    }
    it = windows_.emplace(key, Window{now, 0, byStart_.insert(byStart_.end(), key)}).first;
  }
  Window& w = it->second;
  if (now - w.Start >= kMinute) {
    // A new window: the key moves to the young end of the age order.
    w.Start = now;
    w.Count = 0;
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
  if (it != windows_.end() && it->second.Count > 0) --it->second.Count;
}

size_t RateLimiter::Keys() const {
  std::lock_guard lock(mutex_);
  return windows_.size();
}
