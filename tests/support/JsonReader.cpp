#include "JsonReader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Reader {
  public:
    explicit Reader(const std::string& text) : text(text) {}

    bool document(JsonValue* value) {
        skipBlanks();
        if (!read(value)) return false;
        skipBlanks();
        return at == text.size() || fail("text after the value");
    }
    std::string failure() const { return problem + " at byte " + std::to_string(at); }

  private:
    bool fail(const std::string& why) {
        if (problem.empty()) problem = why;
        return false;
    }
    void skipBlanks() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool literal(const char* word) {
        const std::string w = word;
        if (text.compare(at, w.size(), w) != 0) return fail("unknown word");
        at += w.size();
        return true;
    }
    bool read(JsonValue* value) {
        if (at >= text.size()) return fail("end of text");
        switch (text[at]) {
            case 'n':
                value->kind = JsonValue::Kind::null;
                return literal("null");
            case 't':
                value->kind = JsonValue::Kind::boolean;
                value->boolean = true;
                return literal("true");
            case 'f':
                value->kind = JsonValue::Kind::boolean;
                return literal("false");
            case '"':
                value->kind = JsonValue::Kind::string;
                return string(&value->string);
            case '[':
                value->kind = JsonValue::Kind::array;
                return array(value);
            case '{':
                value->kind = JsonValue::Kind::object;
                return object(value);
            default:
                value->kind = JsonValue::Kind::number;
                return number(value);
        }
    }
    bool digits() {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > from;
    }
    bool number(JsonValue* value) {
        const std::size_t from = at;
        if (text[at] == '-') ++at;
        if (at < text.size() && text[at] == '0')
            ++at;
        else if (!digits())
            return fail("not a value");
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (!digits()) return fail("no digits after the point");
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
            if (!digits()) return fail("no digits in the exponent");
        }
        value->numberText = text.substr(from, at - from);
        value->number = std::strtod(value->numberText.c_str(), nullptr);
        return true;
    }
    static void appendUtf8(unsigned code, std::string* out) {
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xC0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out += static_cast<char>(0xE0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    bool string(std::string* out) {
        ++at;  // the opening quote
        while (at < text.size() && text[at] != '"') {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (c < 0x20) return fail("control character in a string");
            if (c != '\\') {
                *out += static_cast<char>(c);
                ++at;
                continue;
            }
            if (++at >= text.size()) return fail("end of text in an escape");
            const char escape = text[at++];
            const std::string simple = "\"\\/bfnrt";
            const std::string meant = "\"\\/\b\f\n\r\t";
            if (const std::size_t i = simple.find(escape); i != std::string::npos) {
                *out += meant[i];
            } else if (escape == 'u') {
                if (at + 4 > text.size()) return fail("short \\u escape");
                const std::string hex = text.substr(at, 4);
                if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return fail("bad \\u escape");
                appendUtf8(static_cast<unsigned>(std::strtoul(hex.c_str(), nullptr, 16)), out);
                at += 4;
            } else {
                return fail("unknown escape");
            }
        }
        if (at >= text.size()) return fail("unterminated string");
        ++at;
        return true;
    }
    bool array(JsonValue* value) {
        ++at;
        skipBlanks();
        if (at < text.size() && text[at] == ']') return ++at, true;
        for (;;) {
            value->items.emplace_back();
            skipBlanks();
            if (!read(&value->items.back())) return false;
            skipBlanks();
            if (at >= text.size()) return fail("unterminated array");
            if (text[at++] == ']') return true;
            if (text[at - 1] != ',') return fail("expected , or ]");
        }
    }
    bool object(JsonValue* value) {
        ++at;
        skipBlanks();
        if (at < text.size() && text[at] == '}') return ++at, true;
        for (;;) {
            skipBlanks();
            std::string name;
            if (at >= text.size() || text[at] != '"' || !string(&name))
                return fail("expected a member name");
            if (value->members.count(name) != 0) return fail("member twice: " + name);
            skipBlanks();
            if (at >= text.size() || text[at++] != ':') return fail("expected :");
            skipBlanks();
            if (!read(&value->members[name])) return false;
            value->order.push_back(name);
            skipBlanks();
            if (at >= text.size()) return fail("unterminated object");
            if (text[at++] == '}') return true;
            if (text[at - 1] != ',') return fail("expected , or }");
        }
    }

    const std::string& text;
    std::size_t at = 0;
    std::string problem;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const {
    static const JsonValue missing;
    const auto found = members.find(name);
    if (found != members.end()) return found->second;
    ADD_FAILURE() << "no member \"" << name << "\"";
    return missing;
}

bool readJson(const std::string& text, JsonValue* value, std::string* error) {
    Reader reader(text);
    *value = JsonValue();
    if (reader.document(value)) return true;
    *error = reader.failure();
    return false;
}
