// The world-table server's reading of a request's query text, on any bytes: the query is
// split into parameters as the server does it (SplitQuery), then read as one of the three
// requests. A refusal carries a 4xx status and a reason; an accepted show names a
// page in range; an accepted submission holds well-formed fields, and its token, which no
// one has issued, is unknown to the token book. The table page showing that result has
// the same markup as the page showing a plain one: its texts cannot add or break tags.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "ScorePage.h"
#include "TableRequest.h"
#include "Token.h"

namespace {

void CheckRefusal(const Refusal& refusal) {
  FUZZ_CHECK(refusal.Status == 400 || refusal.Status == 404 || refusal.Status == 414);
  FUZZ_CHECK(!refusal.Reason.empty());
}

// How many of the characters that make markup the text holds: < > " ' and, apart, &.
struct Markup {
  size_t Tags = 0, Ampersands = 0;
  explicit Markup(const std::string& text) {
    for (const char c : text) {
      Tags += c == '<' || c == '>' || c == '"' || c == '\'';
      Ampersands += c == '&';
    }
  }
};

// Escaped, each of those characters of the texts becomes one character reference: one "&"
// more, and no other markup.
void CheckPage(const SubmittedResult& result) {
  const StoredResult shown{1, result.Name, result.Score, result.Message, 1700000000};
  const StoredResult plain{1, "", result.Score, "", 1700000000};
  const Markup page(RenderTablePage({shown}, 1, 1, 1));
  const Markup plainPage(RenderTablePage({plain}, 1, 1, 1));
  const Markup name(result.Name), message(result.Message);
  FUZZ_CHECK(page.Tags == plainPage.Tags);
  FUZZ_CHECK(page.Ampersands == plainPage.Ampersands + name.Tags + name.Ampersands + message.Tags +
                                    message.Ampersands);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string query(reinterpret_cast<const char*>(data), size);
  const QueryParams params = SplitQuery(query);

  TableRequestKind kind;
  Refusal refusal;
  if (!ReadRequestKind(params, kind, refusal)) {
    CheckRefusal(refusal);
    return 0;
  }
  if (kind == TableRequestKind::Show) {
    int64_t page = 0;
    if (ReadShowPage(params, page, refusal))
      FUZZ_CHECK(page >= 1 && page <= 1000000000);
    else
      CheckRefusal(refusal);
  } else if (kind == TableRequestKind::Submit) {
    SubmittedResult result;
    if (ReadSubmission(params, result, refusal)) {
      FUZZ_CHECK(result.Name.size() <= kMaxNameLength &&
                 result.Message.size() <= kMaxMessageLength && result.Score >= 0);
      CheckPage(result);
      // No token from outside passes a seal whose secret it cannot know.
      static const TokenSeal seal(RandomBytes(kTokenSecretBytes));
      int64_t expires = 0;
      FUZZ_CHECK(seal.Verify(result.Token, 0, expires) == TokenSeal::Check::Forged);
    } else {
      CheckRefusal(refusal);
    }
  }
  return 0;
}
