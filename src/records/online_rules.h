// What a board server's address and a player's name on it must be, checked before
// anything is sent: a mistake is told in one line at once, not by the server later.
#pragma once

#include <string>
#include <string_view>

constexpr int ShortestPlayerName = 3;
constexpr int LongestPlayerName = 16;
constexpr int LongestServerAddress = 200;

// "" when url is an http:// or https:// address with a host; else why not, in a few words.
std::string serverAddressProblem(std::string_view url);
// "" for 3 to 16 printable ASCII characters, neither starting nor ending with a space.
std::string playerNameProblem(std::string_view name);

// "http://host:8080" from "http://host:8080/api/boards/..."; "" for no address.
std::string serverOrigin(std::string_view url);
