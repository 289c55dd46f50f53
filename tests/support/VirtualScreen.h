#pragma once
#include <string>
#include <vector>

// A terminal screen in memory, fed the bytes a program writes to a pseudo-terminal, so that a
// test sees what a user would see rather than the bytes: printable UTF-8 (East Asian characters
// take two columns), carriage return, line feed with scrolling, backspace, and the CSI sequences
// of an xterm that a display uses (cursor up, down, forward, back and to a place, erase in line
// and in display, show and hide the cursor). Like xterm, a character in the last column leaves
// the cursor waiting to wrap, and a narrower screen cuts its rows rather than reflowing them.
class VirtualScreen {
  public:
    VirtualScreen(int columns, int rows);

    void feed(const std::string& bytes);
    void resize(int columns, int rows);

    // The rows as shown, without trailing blanks.
    std::vector<std::string> rows() const;
    // The rows that scrolled off the top, oldest first, then the screen's.
    std::vector<std::string> history() const;
    // The screen as one text, a row a line, for failure messages.
    std::string text() const;
    // How often text ran past the last column onto the next row.
    int wraps() const { return wrapCount; }
    bool cursorVisible() const { return visible; }
    int cursorRow() const { return row; }

  private:
    using Row = std::vector<std::string>;  // a cell a column; "" after a wide character
    void put(const std::string& glyph, int width);
    void lineFeed();
    void csi(const std::string& params, char final);
    Row blankRow() const { return Row(static_cast<std::size_t>(width), " "); }
    static std::string joined(const Row& cells);

    int width;
    int height;
    std::vector<Row> screen;
    std::vector<std::string> scrolled;
    int row = 0;
    int column = 0;
    bool pendingWrap = false;
    bool visible = true;
    int wrapCount = 0;
    std::string partial;  // an escape sequence or a character not yet complete
};
