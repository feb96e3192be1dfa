// Reading a request from its query parameters: which request it is, the page of a show,
// and the refusals with their statuses, for the edge cases of each field.
#include <gtest/gtest.h>

#include "TableRequest.h"
#include "store/ScoreCode.h"

namespace {

// Each pair is emplaced in list order, and the cases below rely on a name given twice staying as
// two entries, since "two pages", "two infs" and "the program twice" must each be refused.
QueryParams Params(std::initializer_list<std::pair<const char*, const char*>> list) {
  QueryParams params;
  for (const auto& [key, value] : list) params.emplace(key, value);
  return params;
}

TEST(TableRequest, KindNeedsExactlyOneRequestAndTheProgramOnce) {
  struct Case {
    QueryParams params;
    bool ok;
    TableRequestKind kind;
    const char* what;
  } cases[] = {
      {Params({{"version", ""}, {"prg", "Korvane"}}), true, TableRequestKind::Version, "version"},
      {Params({{"hs", ""}, {"prg", "Korvane"}}), true, TableRequestKind::Submit, "a submission"},
      {Params({{"show", ""}, {"prg", "Korvane"}}), true, TableRequestKind::Show, "the table"},
      {Params({{"show", ""}, {"show", ""}, {"prg", "Korvane"}}), true, TableRequestKind::Show,
       "one kind named twice is still one request"},
      {Params({{"show", ""}, {"version", ""}, {"prg", "Korvane"}}), false, {}, "two kinds"},
      {Params({{"prg", "Korvane"}}), false, {}, "no kind"},
      {Params({{"version", ""}}), false, {}, "no program"},
      {Params({{"version", ""}, {"prg", "Korvane"}, {"prg", "Korvane"}}),
       false,
       {},
       "the program twice"},
      {Params({{"version", ""}, {"prg", "korvane"}}), false, {}, "the program in other case"},
  };
  // Only the status is checked on a refusal: every malformed kind, whether none, two different
  // ones or a bad program, is a 400, and the kind left behind is not compared.
  for (const Case& c : cases) {
    TableRequestKind kind{};
    Refusal refusal;
    EXPECT_EQ(ReadRequestKind(c.params, kind, refusal), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(kind, c.kind) << c.what;
    } else {
      EXPECT_EQ(refusal.Status, 400) << c.what;
    }
  }
}

// A page is accepted only as plain digits from 1 to 1000000000, and is a 400 otherwise. Anything
// but exactly one type=0 is a 404, which tells a missing table from a bad page.
TEST(TableRequest, ShowPageIsOneNumberInRange) {
  struct Case {
    QueryParams params;
    int status;  // 0: accepted
    int64_t page;
    const char* what;
  } cases[] = {
      {Params({{"type", "0"}}), 0, 1, "no page: the first"},
      {Params({{"type", "0"}, {"page", "1"}}), 0, 1, "the first page"},
      {Params({{"type", "0"}, {"page", "1000000000"}}), 0, 1000000000, "the highest page"},
      {Params({{"type", "0"}, {"page", "0"}}), 400, 0, "page 0"},
      {Params({{"type", "0"}, {"page", "1000000001"}}), 400, 0, "past the highest page"},
      {Params({{"type", "0"}, {"page", "+5"}}), 400, 0, "a sign"},
      {Params({{"type", "0"}, {"page", "5 "}}), 400, 0, "a trailing space"},
      {Params({{"type", "0"}, {"page", "0000000000000000002"}}), 400, 0, "19 digits"},
      {Params({{"type", "0"}, {"page", "2"}, {"page", "3"}}), 400, 0, "two pages"},
      {Params({{"type", "1"}}), 404, 0, "another table"},
      {Params({}), 404, 0, "no table"},
      {Params({{"type", "0"}, {"type", "0"}}), 404, 0, "the table twice"},
  };
  for (const Case& c : cases) {
    // -1 lies outside the accepted range, so an accepted case that never set the page fails the
    // comparison.
    int64_t page = -1;
    Refusal refusal;
    const bool ok = ReadShowPage(c.params, page, refusal);
    EXPECT_EQ(ok, c.status == 0) << c.what;
    if (ok) {
      EXPECT_EQ(page, c.page) << c.what;
    } else {
      EXPECT_EQ(refusal.Status, c.status) << c.what;
      // Every refusal must carry a reason as well as a status.
      EXPECT_FALSE(refusal.Reason.empty()) << c.what;
    }
  }
}

// '&' separates pairs and the first '=' splits name from value. '+' decodes to a space and %HH to
// its byte, while a malformed % escape is kept as written.
TEST(TableRequest, QueryTextSplitsAsFormsWriteIt) {
  struct Case {
    const char* query;
    QueryParams params;
    const char* what;
  } cases[] = {
      {"version&prg=Korvane", Params({{"version", ""}, {"prg", "Korvane"}}),
       "the game's first request: a name without a value"},
      {"hs&prg=Korvane&inf=AB12", Params({{"hs", ""}, {"prg", "Korvane"}, {"inf", "AB12"}}),
       "the game's second request"},
      {"", Params({}), "no query"},
      {"&&a=1&&", Params({{"a", "1"}}), "empty pairs are skipped"},
      {"a=1&a=2", Params({{"a", "1"}, {"a", "2"}}), "a name twice"},
      {"a=b=c", Params({{"a", "b=c"}}), "the value runs past a second ="},
      {"=v", Params({{"", "v"}}), "an empty name"},
      {"p%72g=Kor%76ane", Params({{"prg", "Korvane"}}), "%HH in name and value"},
      {"a=x+y%2B", Params({{"a", "x y+"}}), "+ is a space, %2B a plus"},
      {"a=%zz%4", Params({{"a", "%zz%4"}}), "a % without two hex digits stands for itself"},
  };
  // The whole parsed container is compared, so a pair that is dropped or added fails the case.
  for (const Case& c : cases) EXPECT_EQ(SplitQuery(c.query), c.params) << c.what;
  // %00 is a zero byte like any other.
  EXPECT_EQ(SplitQuery("a=%00b"), (QueryParams{{"a", std::string("\0b", 2)}}));
}

TEST(TableRequest, SubmissionCarriesOneWellFormedInf) {
  const std::string text = "type=0|name=ABCD|score=42|key=K|p=0f|add=hi|z=";
  // The letters carry the text only in whole groups of five bytes, so zeros pad it: the text is 46
  // bytes, 46 % 5 = 1, and (5 - 1) % 5 = 4 zeros give 50. The outer % 5 turns a length already
  // divisible by 5 into no padding rather than five zeros.
  const std::string inf =
      BitsToLetters(BytesToBits(text + std::string((5 - text.size() % 5) % 5, '0')));
  // The same padding as a loop, for the score variants built below.
  auto infOf = [](std::string t) {
    while (t.size() % 5) t += '0';
    return BitsToLetters(BytesToBits(t));
  };
  // A game's score starts at 0 and only grows.
  const std::string negative = infOf("type=0|name=ABCD|score=-1|key=K|p=0f|add=hi|z=");
  const std::string lowest = infOf("type=0|name=ABCD|score=-2147483648|key=K|p=0f|add=|z=");
  const std::string zero = infOf("type=0|name=ABCD|score=0|key=K|p=0f|add=|z=");
  SubmittedResult result;
  Refusal refusal;
  ASSERT_TRUE(ReadSubmission(Params({{"inf", inf.c_str()}}), result, refusal)) << refusal.Reason;
  EXPECT_EQ(result.Name, "ABCD");
  EXPECT_EQ(result.Score, 42);
  EXPECT_EQ(result.Message, "hi");

  // Eight letters past kMaxInfLetters is refused as too long, with 414, before the letters are
  // decoded at all.
  const std::string tooLong(kMaxInfLetters + 8, 'A');
  struct Case {
    QueryParams params;
    int status;
    const char* what;
  } cases[] = {
      {Params({}), 400, "no inf"},
      {Params({{"inf", inf.c_str()}, {"inf", inf.c_str()}}), 400, "two infs"},
      {Params({{"inf", tooLong.c_str()}}), 414, "longer than any result"},
      {Params({{"inf", "AAAAAAAA"}}), 400, "letters of no result"},
      {Params({{"inf", negative.c_str()}}), 400, "a score of -1"},
      {Params({{"inf", lowest.c_str()}}), 400, "the lowest 32-bit score"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadSubmission(c.params, result, refusal)) << c.what;
    EXPECT_EQ(refusal.Status, c.status) << c.what;
  }
  // The same result and refusal objects are reused after the refusals above, and a score of
  // exactly 0 is accepted while -1 is not.
  ASSERT_TRUE(ReadSubmission(Params({{"inf", zero.c_str()}}), result, refusal)) << refusal.Reason;
  EXPECT_EQ(result.Score, 0) << "a score of 0 is a result";
}

}  // namespace
