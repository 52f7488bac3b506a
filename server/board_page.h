// The board's own web page: every board, each player's best, a download link
// for every run. One HTML document with its style inside; nothing is fetched
// from elsewhere.
#pragma once

#include <string>

#include "board_store.h"

namespace board {

std::string escapeHtml(const std::string& text);
std::string boardPage(BoardStore& store, int entriesPerBoard);

}  // namespace board
