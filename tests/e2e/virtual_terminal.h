#pragma once

// A terminal emulator in memory (libvterm): feed it what a program writes, then read its
// screen as rows of text and grids of PC colour indices, its modes and its replies.
//
//   VirtualTerminal vt(24, 80);
//   vt.feed(bytes);
//   EXPECT_EQ(vt.rowText(2), "          Z A R N   K E V O T");
//   EXPECT_EQ(vt.colorRows(0, 40, 0, 25), ...);

#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zk::e2e {

class VirtualTerminal {
public:
    VirtualTerminal(int rows, int columns);
    ~VirtualTerminal();
    VirtualTerminal(const VirtualTerminal&) = delete;
    VirtualTerminal& operator=(const VirtualTerminal&) = delete;

    void feed(std::string_view bytes);
    // What the terminal has answered since the last call (device attributes and the like).
    std::string takeReplies();
    void resize(int rows, int columns);

    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // 0-based row and column. The glyph as UTF-8 (" " for an empty cell).
    std::string glyphAt(int row, int column) const;
    // The PC colour index nearest to the cell's colour; -1 for the terminal's default colour.
    int foregroundAt(int row, int column) const;
    int backgroundAt(int row, int column) const;
    // The colour as the terminal shows it, 0xRRGGBB; -1 for the terminal's default colour. Two
    // cells can differ here and still be nearest the same PC colour.
    long rgbAt(int row, int column, bool background) const;
    bool underlineAt(int row, int column) const;
    bool reverseAt(int row, int column) const;

    // Row text with trailing spaces removed.
    std::string rowText(int row) const;
    // Rows first..first+count-1 of columns left..left+width-1, joined by newlines, each with
    // trailing spaces removed; a leading newline so a raw string literal can hold it.
    std::string textBlock(int top, int left, int height, int width) const;
    // The same block as hex digits of the foreground colour, '.' for a blank cell.
    std::string colorBlock(int top, int left, int height, int width) const;
    // The block's background colours as hex digits, '-' for the terminal's default colour.
    std::string backgroundBlock(int top, int left, int height, int width) const;

    bool altScreen() const { return altScreen_; }
    bool cursorVisible() const { return cursorVisible_; }
    int bells() const { return bells_; }

private:
    static int onTermProp(int prop, void* value, void* user);
    static int onBell(void* user);
    static void onOutput(const char* bytes, std::size_t length, void* user);
    int pcColor(const void* color, bool background) const;

    VTerm* vt_;
    VTermScreen* screen_;
    int rows_;
    int columns_;
    std::string replies_;
    bool altScreen_ = false;
    bool cursorVisible_ = true;
    int bells_ = 0;
};

}  // namespace zk::e2e
