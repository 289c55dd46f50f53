#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A strict JSON reader for the tests of JSON outputs: exactly one value per text, by RFC 8259's
// grammar alone (no trailing comma, no leading zero, no NaN, no raw control character in a
// string, no key twice in an object). A number keeps its text, so a test can see how it was
// written.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string numberText;
    std::string text;  // a string's value, as UTF-8
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;  // in their order

    // The member named `key`; null when there is none or this is no object.
    const JsonValue* find(const std::string& key) const;
    // The member named `key`; the test fails when there is none.
    const JsonValue& operator[](const std::string& key) const;
    // The members' names in their order.
    std::vector<std::string> names() const;
};

// The value `text` holds, or nothing with `*error` saying where and why it is no JSON.
std::optional<JsonValue> parseJson(const std::string& text, std::string* error);

// The same, for a test that reads into a value it holds: false with *error when it is no JSON.
bool readJson(const std::string& text, JsonValue* value, std::string* error);
