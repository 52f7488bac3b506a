/*
 * Builds one line of JSON by appending to a single string. Each value goes through startValue,
 * which writes the comma and the key, and then adds its own text. A stack with one flag per open
 * object or array tells whether a comma is due, so every begin needs its matching end.
 */
#include "json_line.h"

#include <cmath>
#include <cstdio>

void JsonLine::clear() {
    out_.clear();
    hasItems_.clear();
}

void JsonLine::startValue(const char* key) {
    if (!hasItems_.empty()) {
        // For {"a":1,"b":2} the flag is false at "a", which sets it, and true at "b", which
        // therefore gets the comma. At the top level the stack is empty and no comma is written.
        if (hasItems_.back()) out_ += ',';
        hasItems_.back() = true;
    }
    if (key != nullptr) {
        appendString(key);
        out_ += ':';
    }
}

void JsonLine::appendString(const std::string& value) {
    out_ += '"';
    for (const char c : value) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged, which keeps UTF-8 intact.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out_ += escaped;
        } else {
            out_ += c;
        }
    }
    out_ += '"';
}

void JsonLine::beginObject(const char* key) {
    startValue(key);
    out_ += '{';
    hasItems_.push_back(false);
}

void JsonLine::endObject() {
    out_ += '}';
    hasItems_.pop_back();
}

void JsonLine::beginArray(const char* key) {
    startValue(key);
    out_ += '[';
    hasItems_.push_back(false);
}

void JsonLine::endArray() {
    out_ += ']';
    hasItems_.pop_back();
}

void JsonLine::field(const char* key, int value) { field(key, static_cast<long long>(value)); }

void JsonLine::field(const char* key, long long value) {
    startValue(key);
    out_ += std::to_string(value);
}

void JsonLine::field(const char* key, bool value) {
    startValue(key);
    out_ += value ? "true" : "false";
}

// Enough digits to read the same float back; JSON has no NaN or infinity.
void JsonLine::field(const char* key, float value) {
    startValue(key);
    if (!std::isfinite(value)) {
        out_ += "null";
        return;
    }
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(value));
    out_ += number;
}

void JsonLine::field(const char* key, double value) {
    startValue(key);
    if (!std::isfinite(value)) {
        out_ += "null";
        return;
    }
    char number[32];
    std::snprintf(number, sizeof number, "%.17g", value);
    out_ += number;
}

void JsonLine::field(const char* key, const std::string& value) {
    startValue(key);
    appendString(value);
}

// Without this overload a string literal would convert to bool and be written as true.
void JsonLine::field(const char* key, const char* value) { field(key, std::string(value)); }
