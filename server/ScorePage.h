// The world table as a web page, in the game's look: deep sea blues behind a light panel,
// dark blue text, the best result in orange, the game's typeface where the browser has it.
// Every stored text is HTML-escaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ScoreStore.h"

constexpr int kResultsPerPage = 50;

// The page's address, and that of page n (1 is the first).
inline constexpr std::string_view kTablePath = "/cgi/version.pl?prg=Korvane&show&type=0";
std::string TablePageUrl(int64_t page);

// &, <, >, " and ' as character references; everything else unchanged.
std::string HtmlEscape(std::string_view text);

// The page showing rows (ranked already), page of pages, total results.
std::string RenderTablePage(const std::vector<StoredResult>& rows, int64_t page, int64_t pages,
                            int64_t total);
