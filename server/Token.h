// One-time tokens that any server process on one database can check.
//
// A token carries its own expiry and a MAC, so that it needs no state to be checked: every
// process that shares the database shares its secret (ScoreStore::Secret) and accepts the
// tokens of every other. The single use is the database's affair: a result's token is
// claimed in the same transaction that stores the result, under a unique key, so however
// many processes race with one token, one result is stored (ScoreStore::Add).
//
// A token is 28 bytes written as 56 lower-case hexadecimal digits:
//   expiry  4 bytes, big-endian: seconds since 1970 (UTC) after which it is refused
//   nonce   8 bytes from the system's random source
//   MAC    16 bytes: the first half of HMAC-SHA256(secret, "korvane-token-1" expiry nonce)
// It fits the 64 digits a result text leaves for it (ResultText.h). A MAC of 128 bits
// cannot be guessed; its check takes the same time whatever the digits.
//
// The expiry is read on each process's own clock: machines that share a database keep
// their clocks in step (NTP), and a skew of a few seconds only lengthens or shortens a
// token's two minutes by as much.
//
// Threads: every member may be called from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int64_t kTokenLifetimeSeconds = 120;
constexpr size_t kTokenDigits = 56;
// The secret's length in bytes.
constexpr size_t kTokenSecretBytes = 32;

// HMAC-SHA256 (RFC 2104 over FIPS 180-4's SHA-256) of message under key.
std::array<uint8_t, 32> HmacSha256(std::string_view key, std::string_view message);

// n bytes from the system's random source (getrandom). Throws std::runtime_error when the
// system has none.
std::string RandomBytes(size_t n);

// Bytes as lower-case hexadecimal digits, and back (false for anything else than an even
// number of such digits).
std::string ToHex(std::string_view bytes);
bool FromHex(std::string_view digits, std::string& bytes);

class TokenSeal {
 public:
  enum class Check { Ok, Forged, Expired };

  // secret: the shared secret's bytes (kTokenSecretBytes of them from the store).
  explicit TokenSeal(std::string secret);

  // A fresh token that expires kTokenLifetimeSeconds after now (seconds since 1970).
  std::string Issue(int64_t now) const;
  // Forged for anything but a token this secret has sealed (another length, digits other
  // than lower-case hexadecimal, a MAC that does not match); Expired for a sealed token
  // whose expiry is not after now. expires is the token's expiry when it is sealed.
  Check Verify(std::string_view token, int64_t now, int64_t& expires) const;

 private:
  std::array<uint8_t, 16> Mac(const uint8_t* expiryAndNonce) const;

  const std::string secret_;
};
