#include "TextWidth.h"

#include <locale.h>
#include <wchar.h>

namespace {

struct Glyph {
    std::string bytes;
    int columns;
};

// The length of the UTF-8 sequence at `at` and its code point; 0 when the bytes are not one.
std::size_t decode(const std::string& text, std::size_t at, char32_t* code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) return *code = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07;
    else
        return 0;
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

// The character tables of the C library, whatever locale the process runs in.
int columnsOf(char32_t code) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (code < 0x80) return 1;
    if (utf8 == static_cast<locale_t>(0)) return 1;
    const locale_t previous = uselocale(utf8);
    const int columns = wcwidth(static_cast<wchar_t>(code));
    uselocale(previous);
    return columns < 0 ? -1 : columns;
}

// Calls `each` with every glyph of the text as it is shown.
template <typename Each>
void forEachGlyph(const std::string& text, Each each) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = decode(text, at, &code);
        if (length == 0) {
            each(Glyph{"?", 1});
            ++at;
            continue;
        }
        const int columns = code < 0x20 || code == 0x7F ? -1 : columnsOf(code);
        if (columns < 0)
            each(Glyph{code < 0x80 ? " " : "?", 1});
        else
            each(Glyph{text.substr(at, length), columns});
        at += length;
    }
}

}  // namespace

std::string printable(const std::string& utf8) {
    std::string shown;
    forEachGlyph(utf8, [&](const Glyph& glyph) { shown += glyph.bytes; });
    return shown;
}

int displayWidth(const std::string& utf8) {
    int columns = 0;
    forEachGlyph(utf8, [&](const Glyph& glyph) { columns += glyph.columns; });
    return columns;
}

std::string cutToWidth(const std::string& utf8, int columns) {
    std::string kept;
    int used = 0;
    bool full = false;
    forEachGlyph(utf8, [&](const Glyph& glyph) {
        if (full || used + glyph.columns > columns) {
            full = true;
            return;
        }
        used += glyph.columns;
        kept += glyph.bytes;
    });
    return kept;
}

std::string padToWidth(const std::string& utf8, int columns) {
    const int width = displayWidth(utf8);
    return width >= columns ? utf8
                            : utf8 + std::string(static_cast<std::size_t>(columns - width), ' ');
}
