// Floats written as text and read back to the same bits: the shortest digits
// that read back exactly, in plain or exponent form, whichever is shorter (the
// plain one on a tie). The C++ library's own conversions for floats are not in
// every library the game is built with.
#pragma once

#include <string>
#include <string_view>

namespace replay {

std::string floatText(float value);
// The whole text must be one number ("12.5", "-3", "1e+05", "inf", "nan"); no spaces, no '+' in front.
bool parseFloatText(std::string_view text, float& value);

}  // namespace replay
