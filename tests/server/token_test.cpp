// The tokens any process can check: the MAC against RFC 4231's test vectors, and a token's
// life: its shape, its two minutes, and every change to it or its secret refused.
#include <gtest/gtest.h>

#include <set>

#include "Token.h"

namespace {

// Builds a run of n copies of one byte. Most RFC 4231 keys and data are such runs: Repeat(0x0b,
// 20) is test case 1's key.
std::string Repeat(uint8_t byte, size_t n) { return std::string(n, char(byte)); }

TEST(HmacSha256, MatchesTheRfc4231TestVectors) {
  std::string key4;
  // Test case 4's key is the bytes 1 through 25 in order. Repeat cannot make that, so the key is
  // built one byte at a time.
  for (int i = 1; i <= 25; ++i) key4 += char(i);
  struct Case {
    std::string key, data, mac;
    const char* what;
  } cases[] = {
      {Repeat(0x0b, 20), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7", "test case 1"},
      {"Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
       "test case 2: a key shorter than the hash"},
      {Repeat(0xaa, 20), Repeat(0xdd, 50),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
       "test case 3: 50 bytes of data"},
      {key4, Repeat(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
       "test case 4: a 25-byte key"},
      {Repeat(0x0c, 20), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b",
       "test case 5: the first 128 bits, as a token carries them"},
      {Repeat(0xaa, 131), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
       "test case 6: a key longer than a block"},
      {Repeat(0xaa, 131),
       "This is a test using a larger than block-size key and a larger than block-size data. "
       "The key needs to be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2",
       "test case 7: key and data longer than a block"},
  };
  for (const Case& c : cases) {
    const auto mac = HmacSha256(c.key, c.data);
    // The MAC is turned into hex and only its first c.mac.size() digits are compared. That is all
    // 64 digits for the full cases and 32 for test case 5's 128-bit truncation.
    const std::string hex =
        ToHex(std::string_view(reinterpret_cast<const char*>(mac.data()), mac.size()));
    EXPECT_EQ(hex.substr(0, c.mac.size()), c.mac) << c.what;
  }
}

// A fixed issue time in seconds. Every expiry below is measured from it, so a good token's expiry
// is kIssued + 120.
constexpr int64_t kIssued = 1700000000;

TEST(TokenSeal, ATokenIsGoodForTwoMinutesAfterItWasIssued) {
  const TokenSeal seal(Repeat(0x42, 32));
  const std::string token = seal.Issue(kIssued);
  // A token is 56 hex digits, or 28 bytes. The forgery cases treat the first 8 digits as the
  // expiry, the digits after them as the nonce, and the end as the MAC.
  ASSERT_EQ(token.size(), 56u);
  // Only lowercase digits are written, which is why an upper-case copy of a token counts as forged
  // below.
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  struct Case {
    int64_t now;
    TokenSeal::Check check;
    const char* what;
  } cases[] = {
      {kIssued, TokenSeal::Check::Ok, "at once"},
      {kIssued + 119, TokenSeal::Check::Ok, "a second before its two minutes are over"},
      {kIssued + 120, TokenSeal::Check::Expired, "after two minutes"},
      {kIssued + 3600, TokenSeal::Check::Expired, "an hour later"},
  };
  for (const Case& c : cases) {
    // expires is reset each round and must come back as kIssued + 120 even for an expired token,
    // so Verify fills it out whenever the seal holds. The +119/+120 pair shows a token is good
    // only while now is below its expiry.
    int64_t expires = 0;
    EXPECT_EQ(seal.Verify(token, c.now, expires), c.check) << c.what;
    EXPECT_EQ(expires, kIssued + 120) << c.what;
  }
  // Another process with the same secret takes it as well.
  const TokenSeal sameSecret(Repeat(0x42, 32));
  int64_t expires = 0;
  // Verify needs nothing from the instance that issued the token, only the same 32-byte secret.
  EXPECT_EQ(sameSecret.Verify(token, kIssued + 1, expires), TokenSeal::Check::Ok);
}

TEST(TokenSeal, EveryTokenIsNew) {
  const TokenSeal seal(Repeat(0x42, 32));
  std::set<std::string> tokens;
  // All 1000 tokens share one issue second, so the set reaches 1000 only if the nonce differs
  // every time.
  for (int i = 0; i < 1000; ++i) tokens.insert(seal.Issue(kIssued));
  EXPECT_EQ(tokens.size(), 1000u) << "issued in the same second, each has a nonce of its own";
}

TEST(TokenSeal, AnythingButASealedTokenIsForged) {
  const TokenSeal seal(Repeat(0x42, 32));
  const std::string token = seal.Issue(kIssued);
  auto changed = [&](size_t at) {
    std::string t = token;
    // Swaps the digit at the index between '0' and '1', and turns any other digit into '0'. The
    // copy therefore always differs in exactly one place and stays hexadecimal.
    t[at] = t[at] == '0' ? '1' : '0';
    return t;
  };
  // If the token holds no letter a-f, upper-casing changes nothing and the case would not be
  // forged, so token + "x" takes its place.
  std::string upper = token;
  for (char& c : upper) c = char(std::toupper(uint8_t(c)));
  // A later expiry with the MAC left as it was: what a client would try to live longer.
  std::string longer = token;
  longer.replace(0, 8, "ffffffff");
  struct Case {
    std::string token;
    const char* what;
  } cases[] = {
      {changed(0), "a digit of the expiry changed"},
      {longer, "the expiry moved to the far future"},
      {changed(10), "a digit of the nonce changed"},
      {changed(40), "a digit of the MAC changed"},
      {changed(55), "the last digit changed"},
      {upper.find_first_of("abcdef") == std::string::npos ? token + "x" : upper,
       "capital hexadecimal digits"},
      {token.substr(0, 55), "one digit short"},
      {token + "0", "one digit more"},
      {std::string(32, 'a'), "a token of another kind"},
      {"", "no token"},
      {token.substr(0, 54) + "zz", "digits that are not hexadecimal"},
      {TokenSeal(Repeat(0x43, 32)).Issue(kIssued), "sealed with another secret"},
  };
  for (const Case& c : cases) {
    int64_t expires = 0;
    // Each case is checked at kIssued, when the real token is still good, so Forged must come from
    // the shape or the MAC and never from the clock. The far-future expiry can fail only on its
    // MAC.
    EXPECT_EQ(seal.Verify(c.token, kIssued, expires), TokenSeal::Check::Forged) << c.what;
  }
}

}  // namespace
