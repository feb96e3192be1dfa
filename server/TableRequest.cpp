/*
 * Turns a request's query text into decoded parameters and then checks them for the three
 * requests. SplitQuery runs first. ReadRequestKind then picks the request, and ReadShowPage or
 * ReadSubmission reads the fields of the kind it chose. Each reader fills a Refusal and returns
 * false at the first field that fails, so the caller answers with that status and reason.
 */
#include "TableRequest.h"

#include <charconv>
#include <iterator>

namespace {

// Fills the refusal and returns false, so that a reader can refuse in a single return statement.
bool Refuse(Refusal& refusal, int status, const char* reason) {
  refusal.Status = status;
  refusal.Reason = reason;
  return false;
}

// The only value of key; false when it is missing or given more than once.
bool OneParam(const QueryParams& params, const char* key, std::string& value) {
  // equal_range yields every value stored under key; only a range of exactly one element passes,
  // so "page=1&page=2" is refused rather than either value being taken.
  const auto [first, last] = params.equal_range(key);
  if (first == last || std::next(first) != last) return false;
  value = first->second;
  return true;
}

bool Has(const QueryParams& params, const char* key) { return params.find(key) != params.end(); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An escape is decoded only when both digits are hexadecimal: "%41" becomes "A", while "%4g" and a
// "%" near the end are copied as they stand.
std::string FormDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QueryParams SplitQuery(std::string_view query) {
  QueryParams params;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // Drops the pair and its "&"; with no "&" left, the whole rest is dropped and the loop ends.
    query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    // Input such as "a&&b" or a trailing "&" gives empty pairs, which add no parameter.
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    params.emplace(FormDecode(pair.substr(0, eq)),
                   eq == std::string_view::npos ? std::string() : FormDecode(pair.substr(eq + 1)));
  }
  return params;
}

bool ParseNumber(const std::string& text, int64_t min, int64_t max, int64_t& value) {
  // At most 18 digits stays below the int64 limit, so from_chars cannot overflow; the digit loop
  // refuses the "-" that from_chars would accept.
  if (text.empty() || text.size() > 18) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= min && value <= max;
}

bool ReadRequestKind(const QueryParams& params, TableRequestKind& kind, Refusal& refusal) {
  const bool version = Has(params, "version"), hs = Has(params, "hs"), show = Has(params, "show");
  // Counting the flags refuses both no flag and several, such as "version&show".
  if (int(version) + int(hs) + int(show) != 1)
    return Refuse(refusal, 400, "ask for one of version, hs and show");
  std::string prg;
  if (!OneParam(params, "prg", prg) || prg != "Korvane")
    return Refuse(refusal, 400, "unknown program");
  kind = version ? TableRequestKind::Version
         : hs    ? TableRequestKind::Submit
                 : TableRequestKind::Show;
  return true;
}

bool ReadShowPage(const QueryParams& params, int64_t& page, Refusal& refusal) {
  std::string type, pageText;
  if (!OneParam(params, "type", type) || type != "0") return Refuse(refusal, 404, "no such table");
  page = 1;
  // Without page the default 1 stands; "page=0", "page=abc" or two page parameters give 400.
  if (Has(params, "page") &&
      (!OneParam(params, "page", pageText) || !ParseNumber(pageText, 1, 1000000000, page)))
    return Refuse(refusal, 400, "bad page number");
  return true;
}

bool ReadSubmission(const QueryParams& params, SubmittedResult& result, Refusal& refusal) {
  std::string inf;
  if (!OneParam(params, "inf", inf)) return Refuse(refusal, 400, "one inf expected");
  // The length is checked before decoding, so an oversized inf is refused without being decoded.
  if (inf.size() > kMaxInfLetters) return Refuse(refusal, 414, "inf too long");
  std::string why;
  if (!DecodeResult(inf, result, why)) {
    refusal.Status = 400;
    refusal.Reason = why;
    return false;
  }
  if (result.Score < 0) return Refuse(refusal, 400, "negative score");
  return true;
}

// For token "t" and a lifetime of 120 the reply is "Korvane|1|0|120|t|".
std::string VersionReplyText(const std::string& token, int64_t lifetimeSeconds) {
  return "Korvane|1|0|" + std::to_string(lifetimeSeconds) + "|" + token + "|";
}
