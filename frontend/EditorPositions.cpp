#include "EditorPositions.h"

namespace {

bool continuesCharacter(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isAscii(const std::string& text) {
    for (unsigned char byte : text)
        if (byte >= 0x80) return false;
    return true;
}

}  // namespace

void EditorPositions::setText(const std::string& utf8) {
    charsBefore.clear();
    if (isAscii(utf8)) return;
    charsBefore.reserve(utf8.size() + 1);
    long characters = 0;
    for (unsigned char byte : utf8) {
        charsBefore.push_back(characters);
        if (!continuesCharacter(byte)) ++characters;
    }
    charsBefore.push_back(characters);
}

long EditorPositions::toEditor(long byteOffset) const {
    if (charsBefore.empty() || byteOffset <= 0) return byteOffset;
    long last = static_cast<long>(charsBefore.size()) - 1;
    return charsBefore[byteOffset < last ? byteOffset : last];
}
