// The server's reading of a submitted result, on any bytes, taken three ways:
//   - as the letters of an inf: LettersToBytes accepts only what the encoding makes, so an
//     accepted inf encodes back to itself, and DecodeResult yields well-formed fields;
//   - as the decoded text: ParseResultText yields well-formed fields, and the text the game
//     would build from them, sent through the letter code, decodes to the same fields;
//   - as any bytes: the letter code gives them back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "GameResult.h"
#include "ResultText.h"
#include "store/ScoreCode.h"

namespace {

bool Printable(const std::string& s) {
  for (const char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

void CheckFields(const SubmittedResult& r) {
  FUZZ_CHECK(r.Name.size() <= kMaxNameLength && Printable(r.Name));
  FUZZ_CHECK(r.Message.size() <= kMaxMessageLength && Printable(r.Message));
  FUZZ_CHECK(r.Key >= 'A' && r.Key <= 'Z');
  FUZZ_CHECK(!r.Token.empty() && r.Token.size() <= kMaxTokenLength);
  for (const char c : r.Token) FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
}

bool SameFields(const SubmittedResult& a, const SubmittedResult& b) {
  return a.Name == b.Name && a.Score == b.Score && a.Key == b.Key && a.Token == b.Token &&
         a.Message == b.Message;
}

std::string Encode(std::string_view text) { return BitsToLetters(BytesToBits(text)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The bytes as an inf.
  std::string decoded = "old";
  if (LettersToBytes(input, decoded)) {
    FUZZ_CHECK(Encode(decoded) == input);
  } else {
    FUZZ_CHECK(decoded.empty());
  }
  SubmittedResult result;
  std::string why;
  if (DecodeResult(input, result, why)) {
    CheckFields(result);
    FUZZ_CHECK(input.size() <= kMaxInfLetters);
  } else {
    FUZZ_CHECK(!why.empty());
  }

  // The bytes as a decoded text.
  why.clear();
  if (ParseResultText(input, result, why)) {
    CheckFields(result);
    const std::string inf =
        Encode(GameResultText(result.Name, result.Score, result.Key, result.Token, result.Message));
    SubmittedResult again;
    FUZZ_CHECK(DecodeResult(inf, again, why));
    FUZZ_CHECK(SameFields(result, again));
  } else {
    FUZZ_CHECK(!why.empty());
  }

  // Any bytes through the letter code.
  std::string back;
  FUZZ_CHECK(LettersToBytes(Encode(input), back));
  FUZZ_CHECK(back == input);
  return 0;
}
