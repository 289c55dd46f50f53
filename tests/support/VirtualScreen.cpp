#include "VirtualScreen.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Columns of a code point, enough for tests: the CJK blocks and full-width forms take two.
int columnsOf(char32_t code) {
    if (code >= 0x300 && code <= 0x36F) return 0;
    if ((code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
        (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
        (code >= 0xFF00 && code <= 0xFF60) || (code >= 0x20000 && code <= 0x3FFFD))
        return 2;
    return 1;
}

// The length of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

char32_t codeOf(const std::string& glyph) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(glyph[i]); };
    if (glyph.size() == 1) return byte(0);
    char32_t code = byte(0) & (0x7F >> glyph.size());
    for (std::size_t i = 1; i < glyph.size(); ++i) code = (code << 6) | (byte(i) & 0x3F);
    return code;
}

}  // namespace

VirtualScreen::VirtualScreen(int columns, int rows) : width(columns), height(rows) {
    screen.assign(static_cast<std::size_t>(height), blankRow());
}

void VirtualScreen::lineFeed() {
    if (row + 1 < height) {
        ++row;
        return;
    }
    scrolled.push_back(joined(screen.front()));
    screen.erase(screen.begin());
    screen.push_back(blankRow());
}

void VirtualScreen::put(const std::string& glyph, int columns) {
    if (columns == 0) {  // a combining mark joins the character before it
        if (column > 0) screen[row][column - 1] += glyph;
        return;
    }
    if (pendingWrap || column + columns > width) {
        ++wrapCount;
        column = 0;
        pendingWrap = false;
        lineFeed();
    }
    screen[row][column] = glyph;
    if (columns == 2 && column + 1 < width) screen[row][column + 1] = "";
    column += columns;
    if (column >= width) {
        column = width - 1;
        pendingWrap = true;
    }
}

void VirtualScreen::csi(const std::string& params, char final) {
    if (!params.empty() && params[0] == '?') {
        if (params == "?25") visible = final == 'h';
        return;
    }
    const int n = params.empty() ? 0 : std::atoi(params.c_str());
    const int count = std::max(1, n);
    pendingWrap = false;
    switch (final) {
        case 'A':
            row = std::max(0, row - count);
            break;
        case 'B':
            row = std::min(height - 1, row + count);
            break;
        case 'C':
            column = std::min(width - 1, column + count);
            break;
        case 'D':
            column = std::max(0, column - count);
            break;
        case 'H': {
            const std::size_t semicolon = params.find(';');
            row = std::clamp(n - 1, 0, height - 1);
            column = semicolon == std::string::npos
                         ? 0
                         : std::clamp(std::atoi(params.c_str() + semicolon + 1) - 1, 0, width - 1);
            break;
        }
        case 'K':
            for (int c = n == 1 ? 0 : column; c < (n == 0   ? width
                                                   : n == 1 ? column + 1
                                                            : width);
                 ++c)
                screen[row][c] = " ";
            break;
        case 'J':
            if (n == 0) {
                for (int c = column; c < width; ++c) screen[row][c] = " ";
                for (int r = row + 1; r < height; ++r) screen[r] = blankRow();
            } else if (n == 2 || n == 3) {
                for (Row& cells : screen) cells = blankRow();
            }
            break;
        default:
            break;  // colours and the like change nothing a test reads
    }
}

void VirtualScreen::feed(const std::string& bytes) {
    partial += bytes;
    std::size_t at = 0;
    while (at < partial.size()) {
        const unsigned char c = static_cast<unsigned char>(partial[at]);
        if (c == 0x1b) {
            if (at + 1 >= partial.size()) break;
            if (partial[at + 1] == '[') {
                std::size_t end = at + 2;
                while (end < partial.size() && !(partial[end] >= 0x40 && partial[end] <= 0x7e))
                    ++end;
                if (end >= partial.size()) break;
                csi(partial.substr(at + 2, end - at - 2), partial[end]);
                at = end + 1;
            } else {
                at += 2;  // ESC 7, ESC 8, ESC ( B: nothing a test reads
            }
            continue;
        }
        if (c == '\r') {
            column = 0;
            pendingWrap = false;
        } else if (c == '\n') {
            lineFeed();
            pendingWrap = false;
        } else if (c == '\b') {
            column = std::max(0, column - 1);
            pendingWrap = false;
        } else if (c >= 0x20 && c != 0x7f) {
            const std::size_t length = sequenceLength(c);
            if (at + length > partial.size()) break;
            const std::string glyph = partial.substr(at, length);
            put(glyph, columnsOf(codeOf(glyph)));
            at += length;
            continue;
        }
        ++at;
    }
    partial.erase(0, at);
}

void VirtualScreen::resize(int columns, int rows) {
    for (Row& cells : screen) cells.resize(static_cast<std::size_t>(columns), " ");
    // Rows above the cursor go to the history first, so that the cursor's row stays.
    while (static_cast<int>(screen.size()) > rows && row > 0) {
        scrolled.push_back(joined(screen.front()));
        screen.erase(screen.begin());
        --row;
    }
    screen.resize(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(columns), " "));
    width = columns;
    height = rows;
    row = std::min(row, height - 1);
    column = std::min(column, width - 1);
    pendingWrap = false;
}

std::string VirtualScreen::joined(const Row& cells) {
    std::string text;
    for (const std::string& cell : cells) text += cell;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> VirtualScreen::rows() const {
    std::vector<std::string> shown;
    for (const Row& cells : screen) shown.push_back(joined(cells));
    return shown;
}

std::vector<std::string> VirtualScreen::history() const {
    std::vector<std::string> all = scrolled;
    for (const std::string& line : rows()) all.push_back(line);
    return all;
}

std::string VirtualScreen::text() const {
    std::string all;
    for (const std::string& line : rows()) all += line + "\n";
    return all;
}
