/*
 * Builds the HTML of one page of the world score table. RenderTablePage starts from the fixed head
 * kHead and adds one table row per stored result, or a notice when there are none. It then adds a
 * navigation bar whose links come from TablePageUrl, and closes the document. Every player's text
 * and every link pass through HtmlEscape before going into the markup, and AppendDate writes dates
 * in UTC.
 */
#include "ScorePage.h"

#include <ctime>

namespace {

// The game's colours: dark blue RGB(0, 51, 153), orange RGB(255, 153, 0) and the sea.
const char* const kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Korvane - world high scores</title>
<style>
body {
  margin: 0; min-height: 100vh; color: #003399;
  font-family: "Cranberry Cyr", "Leckerli One", cursive;
  background:
    repeating-linear-gradient(170deg, rgba(255,255,255,0.07) 0 2px, transparent 2px 44px),
    linear-gradient(180deg, #0b3d7a 0%, #0a4f9c 45%, #06306a 100%);
}
header { background: linear-gradient(180deg, #7fa7d6, #3d6fae); border-bottom: 4px solid #003399;
  padding: 10px 24px; }
h1 { margin: 0; font-size: 44px; color: #ff9900; text-shadow: 2px 2px 0 #000; font-weight: bold; }
h1 span { color: #fff; font-size: 26px; margin-left: 14px; text-shadow: 2px 2px 0 #003399; }
main { max-width: 760px; margin: 28px auto; padding: 18px 26px 22px;
  background: linear-gradient(180deg, #eef4fb, #c9dcf0); border: 3px solid #003399;
  border-radius: 14px; box-shadow: 0 6px 18px rgba(0,0,0,0.45); }
table { width: 100%; border-collapse: collapse; font-size: 22px; }
th { text-align: left; color: #fff; background: #003399; padding: 6px 10px; font-weight: normal; }
td { padding: 5px 10px; border-bottom: 1px solid rgba(0,51,153,0.25);
  text-shadow: 1px 1px 0 rgba(0,0,0,0.25); white-space: pre; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
th.num { text-align: right; }
tr.best td { color: #ff9900; text-shadow: 1px 1px 0 #000; }
td.date { font-size: 16px; }
p.empty { font-size: 24px; text-align: center; margin: 30px 0; }
nav { display: flex; justify-content: space-between; align-items: center; margin-top: 14px;
  font-size: 22px; }
nav a { color: #ff9900; text-decoration: none; text-shadow: 1px 1px 0 #003399; }
nav a:hover { text-decoration: underline; }
nav .off { color: rgba(0,51,153,0.35); }
</style>
</head>
<body>
<header><h1>Korvane<span>World high scores</span></h1></header>
<main>
)";

// Takes created as a time_t and writes year-month-day in UTC. When gmtime_r cannot convert it,
// date stays empty and the cell is left blank rather than failing the page.
void AppendDate(std::string& out, int64_t created) {
  const std::time_t t = std::time_t(created);
  std::tm tm{};
  char date[32] = "";
  if (gmtime_r(&t, &tm)) std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
  out += date;
}

}  // namespace

// Page 1, and any number below it, gets the bare kTablePath. Page 3 gets kTablePath followed by
// "&page=3".
std::string TablePageUrl(int64_t page) {
  std::string url(kTablePath);
  if (page > 1) url += "&page=" + std::to_string(page);
  return url;
}

// Replaces the five characters that could end an element's text or a quoted attribute value, and
// copies every other byte unchanged. The reserve covers text with nothing to escape; escapes grow
// the string beyond it.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string RenderTablePage(const std::vector<StoredResult>& rows, int64_t page, int64_t pages,
                            int64_t total) {
  // The page always starts from kHead, which opens body and main. Their closing tags are added at
  // the end of this function.
  std::string out = kHead;
  // The estimate is about 200 bytes per row plus 1024 for the table head and nav. It only saves
  // reallocations and does not cap the output.
  out.reserve(out.size() + rows.size() * 200 + 1024);
  if (rows.empty()) {
    out += "<p class=\"empty\">No results yet.</p>\n";
  } else {
    out +=
        "<table>\n<tr><th class=\"num\">#</th><th>Name</th><th class=\"num\">Score</th>"
        "<th>Message</th><th>Date</th></tr>\n";
    for (const StoredResult& r : rows) {
      // Rank 1 gets the "best" class, which the stylesheet colours. The cells use white-space:
      // pre, so spaces in names and messages stay as sent.
      out += r.Rank == 1 ? "<tr class=\"best\">" : "<tr>";
      out += "<td class=\"num\">" + std::to_string(r.Rank) + "</td><td>";
      out += HtmlEscape(r.Name);
      out += "</td><td class=\"num\">" + std::to_string(r.Score) + "</td><td>";
      out += HtmlEscape(r.Message);
      out += "</td><td class=\"date\">";
      AppendDate(out, r.Created);
      out += "</td></tr>\n";
    }
    out += "</table>\n";
  }
  out += "<nav>";
  // The link is escaped because the URL may hold "&", which must read "&amp;" inside an href.
  if (page > 1)
    out += "<a href=\"" + HtmlEscape(TablePageUrl(page - 1)) + "\">Previous</a>";
  else
    out += "<span class=\"off\">Previous</span>";
  // A total of exactly 1 takes the singular "result".
  out += "<span>Page " + std::to_string(page) + " of " + std::to_string(pages) + " &middot; " +
         std::to_string(total) + (total == 1 ? " result" : " results") + "</span>";
  // Links appear only toward pages between 1 and pages. For page 1 of 1, both Previous and Next
  // show as dimmed spans.
  if (page < pages)
    out += "<a href=\"" + HtmlEscape(TablePageUrl(page + 1)) + "\">Next</a>";
  else
    out += "<span class=\"off\">Next</span>";
  out += "</nav>\n</main>\n</body>\n</html>\n";
  return out;
}
