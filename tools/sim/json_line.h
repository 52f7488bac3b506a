// One line of JSON, built field by field. A null key writes an array element.
#pragma once

#include <string>
#include <vector>

class JsonLine {
public:
    void clear();
    const std::string& text() const { return out_; }

    void beginObject(const char* key = nullptr);
    void endObject();
    void beginArray(const char* key = nullptr);
    void endArray();

    void field(const char* key, int value);
    void field(const char* key, long long value);
    void field(const char* key, bool value);
    void field(const char* key, float value);
    void field(const char* key, double value);
    void field(const char* key, const std::string& value);
    void field(const char* key, const char* value);

private:
    void startValue(const char* key);
    void appendString(const std::string& value);

    std::string out_;
    std::vector<bool> hasItems_;  // per open object or array
};
