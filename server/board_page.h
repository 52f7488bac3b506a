// The board's own web page: every board, each player's best, a download link
// for every run. One HTML document with its style inside; nothing is fetched
// from elsewhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board_store.h"

namespace board {

std::string escapeHtml(const std::string& text);
using ReadBoard = std::function<std::vector<StoredRun>(const std::string& boardKey, const Page& page)>;
std::string boardPage(const ReadBoard& read, int entriesPerBoard);

}  // namespace board
