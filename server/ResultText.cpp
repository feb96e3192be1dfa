/*
 * Checks a result a game sent. DecodeResult bounds the letter string, turns it into bytes with
 * LettersToBytes and passes the text to ParseResultText. ParseResultText checks the fixed head,
 * then finds where the name ends by trying each name length until ParseMiddle reads score, key and
 * token after it. Last, it splits the message from the padding at the last "|z=". Every check
 * fails through Fail, which stores a short reason in why, so the first problem found is the one
 * reported.
 */
#include "ResultText.h"

#include <charconv>

#include "store/ScoreCode.h"

namespace {

bool Fail(std::string& why, const char* reason) {
  why = reason;
  return false;
}

// Accepts only bytes 0x20 to 0x7E. A byte at or above 0x80 fails whether char is signed (it reads
// negative) or unsigned (it reads above 0x7E).
bool Printable(std::string_view s) {
  for (const char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Eleven characters is the longest 32-bit value, "-2147483648". The digit loop rejects a "+",
// spaces and a lone "-" before from_chars runs, and from_chars then rejects a value out of range
// such as "2147483648".
bool ParseScore(std::string_view s, int32_t& score) {
  if (s.empty() || s.size() > 11) return false;
  const std::string_view digits = s[0] == '-' ? s.substr(1) : s;
  if (digits.empty()) return false;
  for (const char c : digits)
    if (c < '0' || c > '9') return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), score);
  return ec == std::errc() && end == s.data() + s.size();
}

// Only lower-case hexadecimal passes, so "AB12" fails.
bool IsToken(std::string_view s) {
  if (s.empty() || s.size() > kMaxTokenLength) return false;
  for (const char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Reads "|score=S|key=K|p=P|add=" from the front of rest; on success rest is what follows.
bool ParseMiddle(std::string_view& rest, SubmittedResult& out) {
  auto expect = [&](std::string_view word) {
    if (rest.substr(0, word.size()) != word) return false;
    rest.remove_prefix(word.size());
    return true;
  };
  // Takes the text up to the next "|", or to the end, and leaves rest starting at that "|" so the
  // following expect can match it.
  auto field = [&]() {
    const size_t bar = rest.find('|');
    const std::string_view value = rest.substr(0, bar);
    rest.remove_prefix(bar == std::string_view::npos ? rest.size() : bar);
    return value;
  };
  if (!expect("|score=") || !ParseScore(field(), out.Score)) return false;
  if (!expect("|key=")) return false;
  const std::string_view key = field();
  if (key.size() != 1 || key[0] < 'A' || key[0] > 'Z') return false;
  out.Key = key[0];
  if (!expect("|p=")) return false;
  const std::string_view token = field();
  if (!IsToken(token)) return false;
  out.Token = std::string(token);
  return expect("|add=");
}

}  // namespace

bool ParseResultText(std::string_view text, SubmittedResult& out, std::string& why) {
  out = {};
  // The padding brings a well-formed text to a multiple of 5, so any other length is refused
  // before anything else is read.
  if (text.size() % 5 != 0) return Fail(why, "length not a multiple of 5");
  const std::string_view head = "type=0|name=";
  // Tells a text with another type, such as "type=1|name=", apart from one with no head at all, so
  // the reason is precise.
  if (text.substr(0, 5) == "type=" && text.substr(0, head.size()) != head)
    return Fail(why, "type other than 0");
  if (text.substr(0, head.size()) != head) return Fail(why, "no type and name");
  text.remove_prefix(head.size());

  // The name ends where the fixed middle begins: the middle starts with "|score=" and
  // holds no free text, so at most one split of the first 10 characters fits it.
  std::string_view rest;
  size_t nameLength = 0;
  bool found = false;
  // Name lengths run from 0 to 10 and never past the text's end, so substr never throws. The
  // shortest split that parses wins.
  for (; nameLength <= kMaxNameLength && nameLength <= text.size(); ++nameLength) {
    rest = text.substr(nameLength);
    SubmittedResult middle;
    if (ParseMiddle(rest, middle)) {
      middle.Name = std::string(text.substr(0, nameLength));
      out = std::move(middle);
      found = true;
      break;
    }
  }
  if (!found) return Fail(why, "malformed score, key or token, or name too long");
  if (!Printable(out.Name)) return Fail(why, "name not printable");

  // The padding is the text after the last "|z=": up to four "0".
  const size_t z = rest.rfind("|z=");
  if (z == std::string_view::npos) return Fail(why, "no end mark");
  // Searching from the end lets the message itself hold "|z=". For rest "a|z=b|z=00" the message
  // is "a|z=b" and the pad is "00".
  const std::string_view pad = rest.substr(z + 3);
  if (pad.size() > 4 || pad.find_first_not_of('0') != std::string_view::npos)
    return Fail(why, "bad padding");
  const std::string_view message = rest.substr(0, z);
  if (message.size() > kMaxMessageLength) return Fail(why, "message too long");
  if (!Printable(message)) return Fail(why, "message not printable");
  out.Message = std::string(message);
  return true;
}

bool DecodeResult(std::string_view inf, SubmittedResult& out, std::string& why) {
  // The letter string is checked for emptiness, size and length before LettersToBytes runs, so no
  // oversized or ragged input is decoded.
  if (inf.empty()) return Fail(why, "empty inf");
  if (inf.size() > kMaxInfLetters) return Fail(why, "inf too long");
  if (inf.size() % 8 != 0) return Fail(why, "inf length not a multiple of 8");
  std::string text;
  if (!LettersToBytes(inf, text)) return Fail(why, "inf holds a letter outside the alphabet");
  return ParseResultText(text, out, why);
}
