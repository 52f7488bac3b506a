/*
 * Builds the leaderboard as one HTML string in a single pass. boardPage writes the head and the
 * style, then adds a section for each key of allBoards(), in that order. Each section gets its
 * rows through the caller's ReadBoard, so this code does not know whether they come from memory or
 * the database. Names, results and dates go through escapeHtml before they join the markup.
 */
#include "board_page.h"

#include "leaderboard.h"
#include "replay/replay_file.h"

namespace board {

namespace {

constexpr const char* Style = R"(
:root { color-scheme: dark; }
body { margin: 0; background: #0b0d1a; color: #e8ecff; font: 16px/1.4 "DejaVu Sans", sans-serif; }
header { padding: 24px 32px 8px; }
h1 { margin: 0; font-size: 28px; letter-spacing: 2px; }
h1 span { color: #ff4f8b; }
p.lead { margin: 4px 0 0; color: #9aa3c7; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(360px, 1fr)); gap: 20px; padding: 16px 32px 32px; }
section { background: #151933; border: 1px solid #262c55; border-radius: 8px; padding: 12px 16px; }
h2 { margin: 0 0 8px; font-size: 18px; color: #7fd4ff; }
table { width: 100%; border-collapse: collapse; }
th { text-align: left; color: #9aa3c7; font-weight: normal; font-size: 13px; }
td, th { padding: 4px 6px; }
tr:nth-child(even) td { background: #1b2042; }
td.place { width: 2em; color: #ffd34f; }
td.name { overflow-wrap: anywhere; white-space: pre-wrap; }
td.result { font-variant-numeric: tabular-nums; }
td.result, td.date { white-space: nowrap; }
a { color: #7fffb0; }
p.empty { color: #6d7499; margin: 4px 0; }
)";

// Turns the stored form, a kind and a number with one space between, into display text. "time
// 6150" becomes a Time result of 6150 centis; any other word before the space is read as a Range
// with a float value. Text without a space is shown as it is. A value that is not a number makes
// stoi or stof throw, which ends the whole page.
std::string resultText(const std::string& stored) {
    const std::size_t space = stored.find(' ');
    if (space == std::string::npos) return stored;
    replay::Result result;
    const std::string value = stored.substr(space + 1);
    if (stored.compare(0, space, "time") == 0) {
        result.kind = replay::Result::Kind::Time;
        result.centis = std::stoi(value);
    } else {
        result.kind = replay::Result::Kind::Range;
        result.range = std::stof(value);
    }
    return replay::describeResult(result);
}

std::string boardSection(const ReadBoard& read, const std::string& key, int entries) {
    // The key "timeattack/1/normal" gives the id "board-timeattack-1-normal". Only one character
    // is taken after the first slash, which fits the stages 0 to 3 that allBoards() lists.
    const std::string id = "board-" + key.substr(0, key.find('/')) + "-" + key.substr(key.find('/') + 1, 1) + "-" +
                           key.substr(key.rfind('/') + 1);
    std::string html = "<section id=\"" + id + "\"><h2>" + escapeHtml(boardTitle(key)) + "</h2>";
    const std::vector<StoredRun> runs = read(key, Page{entries, 0});
    if (runs.empty()) return html + "<p class=\"empty\">No runs yet.</p></section>";
    html += "<table><tr><th></th><th>Name</th><th>Result</th><th>Date</th><th></th></tr>";
    for (const StoredRun& run : runs) {
        const std::string link = "/api/runs/" + std::to_string(run.id) + "/replay";
        // The date is the first ten characters of submittedAt, which in nowUtc()'s format are the
        // year, month and day.
        html += "<tr><td class=\"place\">" + std::to_string(run.place) + "</td><td class=\"name\">" +
                escapeHtml(run.name) + "</td><td class=\"result\">" + escapeHtml(resultText(run.result)) +
                "</td><td class=\"date\">" + escapeHtml(run.submittedAt.substr(0, 10)) + "</td><td><a href=\"" + link +
                "\" download>replay</a></td></tr>";
    }
    return html + "</table></section>";
}

}  // namespace

// Goes through the text once, so the ampersand of an entity just added is not escaped again. Both
// kinds of quote are replaced too, which lets the result stand inside a quoted attribute.
std::string escapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string boardPage(const ReadBoard& read, int entriesPerBoard) {
    std::string html =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>prismdash leaderboard</title><style>";
    html += Style;
    html +=
        "</style></head><body><header><h1>prism<span>dash</span> leaderboard</h1>"
        "<p class=\"lead\">Every time here was played again by this server from its replay. "
        "Download a replay to race it as a ghost.</p></header><main>";
    for (const std::string& key : allBoards()) html += boardSection(read, key, entriesPerBoard);
    return html + "</main></body></html>\n";
}

}  // namespace board
