#pragma once
#include <string>
#include <vector>

// The engine counts positions in bytes of its UTF-8 copy of the program; the editor counts
// characters. Maps the one onto the other for the text of the current run.
class EditorPositions {
  public:
    void setText(const std::string& utf8);
    // Offsets beyond the text are taken as its end.
    long toEditor(long byteOffset) const;

  private:
    // Characters before each byte offset; empty for an all-ASCII text, where both agree.
    std::vector<long> charsBefore;
};
