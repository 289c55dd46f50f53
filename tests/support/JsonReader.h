#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

// A strict reader of one JSON text, for tests of what zelt-run writes: a value the grammar does
// not allow, or anything after the value, fails the read.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string numberText;  // the number as written
    std::string string;      // decoded: escapes resolved, \u as UTF-8
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;
    std::vector<std::string> order;  // member names as they came

    bool isNull() const { return kind == Kind::null; }
    // The member `name`; a test fails when it is missing.
    const JsonValue& operator[](const std::string& name) const;
};

// False with the reason and the place in *error when `text` is not one JSON value.
bool readJson(const std::string& text, JsonValue* value, std::string* error);
