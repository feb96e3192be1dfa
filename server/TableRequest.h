// Reading a request for /cgi/version.pl from its query parameters alone: which of the
// three requests it is, and whether its fields are well formed. What needs the server's
// state (the rate limit, the tokens, the table itself) the server checks afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "ResultText.h"

// The decoded query parameters of a request; a name may appear more than once.
using QueryParams = std::multimap<std::string, std::string>;

// Splits a query text (what follows "?" in a request target) into its parameters as HTML
// forms write them: pairs separated by "&", name and value by the first "=", "%HH" and "+"
// (a space) decoded in both. A pair without "=" is a name with an empty value; empty pairs
// are skipped; a "%" not followed by two hexadecimal digits stands for itself.
QueryParams SplitQuery(std::string_view query);

enum class TableRequestKind { Version, Show, Submit };

// Why a request is refused: the HTTP status and a short reason for the answer.
struct Refusal {
  int Status = 0;
  std::string Reason;
};

// Which request params make: exactly one of version, hs (a submission) and show, with
// prg=Korvane given once. False with a 400 refusal otherwise.
bool ReadRequestKind(const QueryParams& params, TableRequestKind& kind, Refusal& refusal);
// The page a show asks for, 1 when it names none. False with 404 for a table other than
// type=0 (given once), and 400 for a page that is not one number from 1 to 1000000000.
bool ReadShowPage(const QueryParams& params, int64_t& page, Refusal& refusal);
// The result a submission carries in its one inf. False with 400 for no inf, several, a
// malformed result or a negative score (a game's score starts at 0 and only grows), and
// 414 for an inf longer than any result needs.
bool ReadSubmission(const QueryParams& params, SubmittedResult& result, Refusal& refusal);

// The answer to a version request: program, protocol version, result type, token lifetime
// in seconds and the token, each followed by "|". The game takes the fifth field.
std::string VersionReplyText(const std::string& token, int64_t lifetimeSeconds);

// A decimal number of 1 to 18 digits (no sign, no spaces) from min to max.
bool ParseNumber(const std::string& text, int64_t min, int64_t max, int64_t& value);
