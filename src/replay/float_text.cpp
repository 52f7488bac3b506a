#include "replay/float_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace replay {

namespace {

constexpr int MaxFloatDigits = 9;  // enough for every float to read back exactly

struct Digits {
    std::string digits;  // no leading or trailing zeros, at least one digit
    int exponent = 0;    // of the first digit
};

// The fewest significant digits that read back to the same float.
Digits shortestDigits(float value) {
    char text[48];
    for (int precision = 0; precision < MaxFloatDigits; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    Digits result;
    const char* at = text;
    for (; *at != 'e'; ++at) {
        if (std::isdigit(static_cast<unsigned char>(*at))) result.digits += *at;
    }
    result.exponent = std::atoi(at + 1);
    while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
    return result;
}

// A whole number is written with all its digits, as exact as the float holds it.
std::string plainForm(const Digits& number, float value) {
    const int count = static_cast<int>(number.digits.size());
    if (number.exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-number.exponent - 1), '0') + number.digits;
    if (number.exponent >= count - 1) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        return text;
    }
    const auto split = static_cast<std::size_t>(number.exponent + 1);
    return number.digits.substr(0, split) + "." + number.digits.substr(split);
}

std::string exponentForm(const Digits& number) {
    std::string text = number.digits.substr(0, 1);
    if (number.digits.size() > 1) text += "." + number.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", number.exponent < 0 ? '-' : '+', std::abs(number.exponent));
    return text + exponent;
}

bool sameIgnoringCase(std::string_view text, const char* word) {
    if (text.size() != std::strlen(word)) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// [-]digits[.digits][e[+-]digits], with at least one digit before the exponent.
bool isDecimalNumber(std::string_view text) {
    std::size_t at = text.substr(0, 1) == "-" ? 1 : 0;
    const std::size_t whole = skipDigits(text, at);
    std::size_t end = whole;
    if (end < text.size() && text[end] == '.') end = skipDigits(text, end + 1);
    if (end - at == 0 || (whole == at && end == at + 1)) return false;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t power = end + 1;
        if (power < text.size() && (text[power] == '+' || text[power] == '-')) ++power;
        end = skipDigits(text, power);
        if (end == power) return false;
    }
    return end == text.size();
}

}  // namespace

std::string floatText(float value) {
    if (std::isnan(value)) return "nan";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const Digits number = shortestDigits(std::fabs(value));
    const std::string plain = plainForm(number, std::fabs(value));
    const std::string exponent = exponentForm(number);
    return sign + (exponent.size() < plain.size() ? exponent : plain);
}

bool parseFloatText(std::string_view text, float& value) {
    std::string_view magnitude = text.substr(0, 1) == "-" ? text.substr(1) : text;
    const bool negative = magnitude.size() != text.size();
    if (sameIgnoringCase(magnitude, "inf") || sameIgnoringCase(magnitude, "infinity")) {
        value = negative ? -HUGE_VALF : HUGE_VALF;
        return true;
    }
    if (sameIgnoringCase(magnitude, "nan")) {
        value = negative ? -NAN : NAN;
        return true;
    }
    if (!isDecimalNumber(text)) return false;
    const std::string copy(text);
    errno = 0;
    const float parsed = std::strtof(copy.c_str(), nullptr);
    // Too large for a float, or too small to be anything but zero; the smallest
    // (subnormal) floats read as they were written.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return false;
    value = parsed;
    return true;
}

}  // namespace replay
