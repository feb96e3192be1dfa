/*
 * Issues and checks tokens that carry their own state. Issue writes a big-endian expiry and a
 * random nonce, appends a truncated HMAC of both under the shared secret, and hex-encodes all 28
 * bytes. Verify undoes the hex, recomputes the MAC over the same first 12 bytes, and only then
 * reads the expiry. The HMAC and random helpers throw std::runtime_error on failure instead of
 * returning a value.
 */
#include "Token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Prefixed to every MAC message; changing it makes each token already issued fail as Forged.
constexpr std::string_view kDomain = "korvane-token-1";
constexpr size_t kExpiryBytes = 4, kNonceBytes = 8, kMacBytes = 16;
constexpr size_t kSealedBytes = kExpiryBytes + kNonceBytes;
// 12 sealed bytes plus 16 MAC bytes are 28 bytes, or 56 digits; the build stops if kTokenDigits no
// longer matches.
static_assert((kSealedBytes + kMacBytes) * 2 == kTokenDigits);

constexpr char kHex[] = "0123456789abcdef";

// Only lower case counts as a digit, so a token written with "A" to "F" is Forged.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::array<uint8_t, 32> HmacSha256(std::string_view key, std::string_view message) {
  std::array<uint8_t, 32> mac{};
  unsigned length = 0;
  if (!HMAC(EVP_sha256(), key.data(), int(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
            &length) ||
      length != mac.size())
    throw std::runtime_error("HMAC-SHA256 failed");
  return mac;
}

std::string RandomBytes(size_t n) {
  std::string out(n, '\0');
  size_t filled = 0;
  while (filled < n) {
    const ssize_t got = getrandom(out.data() + filled, n - filled, 0);
    if (got < 0) {
      // An interrupted call is retried, and a short read continues from filled until n bytes are
      // in.
      if (errno == EINTR) continue;
      throw std::runtime_error("no random source");
    }
    filled += size_t(got);
  }
  return out;
}

std::string ToHex(std::string_view bytes) {
  std::string out(bytes.size() * 2, '0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    // High nibble first: byte 0xAB becomes "ab".
    out[2 * i] = kHex[uint8_t(bytes[i]) >> 4];
    out[2 * i + 1] = kHex[uint8_t(bytes[i]) & 15];
  }
  return out;
}

bool FromHex(std::string_view digits, std::string& bytes) {
  if (digits.size() % 2) return false;
  std::string out(digits.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i) {
    const int high = HexValue(digits[2 * i]), low = HexValue(digits[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = char(high << 4 | low);
  }
  // bytes is assigned only on success and keeps its old value on failure.
  bytes = std::move(out);
  return true;
}

TokenSeal::TokenSeal(std::string secret) : secret_(std::move(secret)) {}

std::array<uint8_t, 16> TokenSeal::Mac(const uint8_t* expiryAndNonce) const {
  std::string message(kDomain);
  message.append(reinterpret_cast<const char*>(expiryAndNonce), kSealedBytes);
  const std::array<uint8_t, 32> full = HmacSha256(secret_, message);
  std::array<uint8_t, 16> mac{};
  // Keeps the first 16 of the 32 HMAC bytes.
  std::memcpy(mac.data(), full.data(), mac.size());
  return mac;
}

std::string TokenSeal::Issue(int64_t now) const {
  uint8_t bytes[kSealedBytes + kMacBytes];
  // For now = 1000 the expiry is 1120, written as bytes 00 00 04 60.
  const auto expiry = uint32_t(now + kTokenLifetimeSeconds);
  for (size_t i = 0; i < kExpiryBytes; ++i) bytes[i] = uint8_t(expiry >> (8 * (3 - i)));
  const std::string nonce = RandomBytes(kNonceBytes);
  std::memcpy(bytes + kExpiryBytes, nonce.data(), kNonceBytes);
  const std::array<uint8_t, 16> mac = Mac(bytes);
  std::memcpy(bytes + kSealedBytes, mac.data(), kMacBytes);
  return ToHex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

TokenSeal::Check TokenSeal::Verify(std::string_view token, int64_t now, int64_t& expires) const {
  std::string decoded;
  // The length check comes first, so FromHex yields exactly 28 bytes before Mac reads 12 of them
  // and the compare reads the next 16.
  if (token.size() != kTokenDigits || !FromHex(token, decoded)) return Check::Forged;
  const auto* bytes = reinterpret_cast<const uint8_t*>(decoded.data());
  const std::array<uint8_t, 16> mac = Mac(bytes);
  // CRYPTO_memcmp takes the same time wherever the bytes differ.
  if (CRYPTO_memcmp(mac.data(), bytes + kSealedBytes, kMacBytes) != 0) return Check::Forged;
  uint32_t expiry = 0;
  // The expiry is read only after the MAC has matched, so a Forged result never sets expires.
  for (size_t i = 0; i < kExpiryBytes; ++i) expiry = expiry << 8 | bytes[i];
  expires = int64_t(expiry);
  // An expiry equal to now already counts as Expired.
  return expires > now ? Check::Ok : Check::Expired;
}
