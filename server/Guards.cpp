#include "Guards.h"

#include <sys/random.h>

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

bool RateLimiter::Allow(const std::string& address, SteadyTime now) {
  if (perMinute_ == 0) return true;
  constexpr auto kMinute = std::chrono::minutes(1);
  std::lock_guard lock(mutex_);
  auto it = windows_.find(address);
  if (it == windows_.end()) {
    if (windows_.size() >= kMaxAddresses) {
      std::erase_if(windows_,
                    [&](const auto& entry) { return now - entry.second.Start >= kMinute; });
      if (windows_.size() >= kMaxAddresses) windows_.clear();
    }
    it = windows_.emplace(address, Window{now, 0}).first;
  }
  Window& w = it->second;
  if (now - w.Start >= kMinute) w = {now, 0};
  if (w.Count >= perMinute_) return false;
  ++w.Count;
  return true;
}
