#include "StrictJson.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Reader {
  public:
    explicit Reader(const std::string& text) : text(text) {}

    std::optional<JsonValue> document(std::string* error) {
        JsonValue value;
        skipSpace();
        if (readValue(value, 0)) {
            skipSpace();
            if (at == text.size()) return value;
            fail("text after the value");
        }
        *error = why + " at " + std::to_string(at);
        return std::nullopt;
    }

  private:
    static constexpr int deepest = 64;

    bool fail(const std::string& reason) {
        if (why.empty()) why = reason;
        return false;
    }
    bool atEnd() const { return at >= text.size(); }
    char peek() const { return atEnd() ? '\0' : text[at]; }
    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++at;
    }
    bool literal(const char* word) {
        const std::string expected(word);
        if (text.compare(at, expected.size(), expected) != 0) return fail("unknown word");
        at += expected.size();
        return true;
    }

    bool readValue(JsonValue& value, int depth) {
        if (depth > deepest) return fail("nested too deep");
        switch (peek()) {
            case '{':
                value.kind = JsonValue::Kind::object;
                return readObject(value, depth);
            case '[':
                value.kind = JsonValue::Kind::array;
                return readArray(value, depth);
            case '"':
                value.kind = JsonValue::Kind::string;
                return readString(value.text);
            case 't':
                value.kind = JsonValue::Kind::boolean;
                value.boolean = true;
                return literal("true");
            case 'f':
                value.kind = JsonValue::Kind::boolean;
                return literal("false");
            case 'n':
                return literal("null");
            default:
                value.kind = JsonValue::Kind::number;
                return readNumber(value);
        }
    }

    bool readObject(JsonValue& value, int depth) {
        ++at;  // {
        skipSpace();
        if (peek() == '}') return ++at, true;
        for (;;) {
            skipSpace();
            std::string key;
            if (peek() != '"') return fail("a key expected");
            if (!readString(key)) return false;
            if (value.find(key)) return fail("key '" + key + "' twice");
            skipSpace();
            if (peek() != ':') return fail("':' expected");
            ++at;
            skipSpace();
            JsonValue member;
            if (!readValue(member, depth + 1)) return false;
            value.members.emplace_back(key, std::move(member));
            skipSpace();
            if (peek() == '}') return ++at, true;
            if (peek() != ',') return fail("',' or '}' expected");
            ++at;
        }
    }

    bool readArray(JsonValue& value, int depth) {
        ++at;  // [
        skipSpace();
        if (peek() == ']') return ++at, true;
        for (;;) {
            skipSpace();
            JsonValue item;
            if (!readValue(item, depth + 1)) return false;
            value.items.push_back(std::move(item));
            skipSpace();
            if (peek() == ']') return ++at, true;
            if (peek() != ',') return fail("',' or ']' expected");
            ++at;
        }
    }

    bool digits() {
        const std::size_t from = at;
        while (!atEnd() && peek() >= '0' && peek() <= '9') ++at;
        return at > from || fail("a digit expected");
    }

    bool readNumber(JsonValue& value) {
        const std::size_t from = at;
        if (peek() == '-') ++at;
        if (peek() == '0') {
            ++at;
            if (peek() >= '0' && peek() <= '9') return fail("a leading zero");
        } else if (!digits()) {
            return false;
        }
        if (peek() == '.') {
            ++at;
            if (!digits()) return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at;
            if (peek() == '+' || peek() == '-') ++at;
            if (!digits()) return false;
        }
        value.numberText = text.substr(from, at - from);
        value.number = std::strtod(value.numberText.c_str(), nullptr);
        return true;
    }

    bool hex4(unsigned* code) {
        if (at + 4 > text.size()) return fail("a short \\u escape");
        *code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[at++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return fail("a bad \\u escape");
            *code = *code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }

    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool readEscape(std::string& out) {
        const char c = text[at++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return fail("an unknown escape");
        }
        unsigned code = 0;
        if (!hex4(&code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return fail("a lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (text.compare(at, 2, "\\u") != 0) return fail("a lone high surrogate");
            at += 2;
            if (!hex4(&low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("a lone high surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    bool readString(std::string& out) {
        ++at;  // "
        for (;;) {
            if (atEnd()) return fail("an unterminated string");
            const unsigned char c = static_cast<unsigned char>(text[at++]);
            if (c == '"') return true;
            if (c < 0x20) return fail("a control character in a string");
            if (c != '\\') {
                out += static_cast<char>(c);
            } else if (atEnd()) {
                return fail("an unterminated string");
            } else if (!readEscape(out)) {
                return false;
            }
        }
    }

    const std::string& text;
    std::size_t at = 0;
    std::string why;
};

}  // namespace

const JsonValue* JsonValue::find(const std::string& key) const {
    for (const auto& member : members)
        if (member.first == key) return &member.second;
    return nullptr;
}

std::optional<JsonValue> parseJson(const std::string& text, std::string* error) {
    return Reader(text).document(error);
}

const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue missing;
    if (const JsonValue* found = find(key)) return *found;
    ADD_FAILURE() << "no member \"" << key << "\"";
    return missing;
}

std::vector<std::string> JsonValue::names() const {
    std::vector<std::string> names;
    for (const auto& member : members) names.push_back(member.first);
    return names;
}

bool readJson(const std::string& text, JsonValue* value, std::string* error) {
    std::optional<JsonValue> read = parseJson(text, error);
    if (!read) return false;
    *value = std::move(*read);
    return true;
}
