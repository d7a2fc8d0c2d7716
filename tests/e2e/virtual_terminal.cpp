/*
 * Terminal output goes into libvterm, which keeps the screen grid, and is read back as glyphs,
 * colours and text blocks for comparison. Bytes enter through feed; while they are parsed,
 * libvterm calls the static callbacks, which record modes, bells and replies in the object passed
 * as the user pointer. Screen queries read the grid afresh through cellOf, so they reflect what
 * has been fed so far. The block functions build on the single-cell ones.
 */
#include "e2e/virtual_terminal.h"

#include <vterm.h>

#include <array>
#include <climits>

#include "console/pc_screen.h"
#include "e2e/utf8.h"

namespace zk::e2e {

namespace {

// ANSI colour order (red-green-blue) to PC order (blue-green-red); the map is its own inverse.
constexpr std::array<int, 8> ansiToPc{0, 4, 2, 6, 1, 5, 3, 7};

// The cell starts zeroed because libvterm leaves it unfilled for a position outside the screen;
// such a cell then reads as a blank.
VTermScreenCell cellOf(VTermScreen* screen, int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
    return cell;
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') {
        s.pop_back();
    }
    return s;
}

}  // namespace

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm keeps the pointer to this table, not a copy, so the table must outlive every
    // terminal.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        // Adapts libvterm's types to onTermProp's int and void pointer, which let the header do
        // without vterm.h.
        c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            return onTermProp(prop, value, user);
        };
        c.bell = onBell;
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // Without this libvterm refuses the switch to the alternate screen, and altScreen_ would stay
    // false.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_output_set_callback(vt_, onOutput, this);
    // The reset comes after the callbacks are set, so the modes it establishes are reported to
    // this object too.
    vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() {
    // Frees the screen as well, since screen_ belongs to vt_.
    vterm_free(vt_);
}

void VirtualTerminal::feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

std::string VirtualTerminal::takeReplies() {
    std::string out;
    out.swap(replies_);
    return out;
}

void VirtualTerminal::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
}

int VirtualTerminal::onTermProp(int prop, void* value, void* user) {
    auto* self = static_cast<VirtualTerminal*>(user);
    const auto* v = static_cast<const VTermValue*>(value);
    if (prop == VTERM_PROP_ALTSCREEN) {
        self->altScreen_ = v->boolean != 0;
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
        self->cursorVisible_ = v->boolean != 0;
    }
    return 1;
}

int VirtualTerminal::onBell(void* user) {
    ++static_cast<VirtualTerminal*>(user)->bells_;
    return 1;
}

void VirtualTerminal::onOutput(const char* bytes, std::size_t length, void* user) {
    static_cast<VirtualTerminal*>(user)->replies_.append(bytes, length);
}

std::string VirtualTerminal::glyphAt(int row, int column) const {
    const VTermScreenCell cell = cellOf(screen_, row, column);
    std::string out;
    // A cell can hold a base character followed by combining marks; zero ends the list unless all
    // places are taken.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        appendUtf8(out, cell.chars[i]);
    }
    return out.empty() ? " " : out;
}

int VirtualTerminal::pcColor(const void* colorPointer, bool background) const {
    // Works on a copy, because the conversion below rewrites the colour in place.
    VTermColor color = *static_cast<const VTermColor*>(colorPointer);
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color)) {
        return -1;
    }
    // The first 16 palette entries map by number, whatever RGB values the palette gives them.
    // Index 12 gives ansiToPc[4] + 8 = 9.
    if (VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx < 16) {
        const int i = color.indexed.idx;
        return ansiToPc[static_cast<std::size_t>(i % 8)] + (i >= 8 ? 8 : 0);
    }
    vterm_screen_convert_color_to_rgb(screen_, &color);
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < 16; ++i) {
        const PcRgb& p = pcColorsRgb[static_cast<std::size_t>(i)];
        const int dr = p.r - color.rgb.red;
        const int dg = p.g - color.rgb.green;
        const int db = p.b - color.rgb.blue;
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win a tie.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int VirtualTerminal::foregroundAt(int row, int column) const {
    const VTermScreenCell cell = cellOf(screen_, row, column);
    return pcColor(&cell.fg, false);
}

int VirtualTerminal::backgroundAt(int row, int column) const {
    const VTermScreenCell cell = cellOf(screen_, row, column);
    return pcColor(&cell.bg, true);
}

long VirtualTerminal::rgbAt(int row, int column, bool background) const {
    const VTermScreenCell cell = cellOf(screen_, row, column);
    VTermColor color = background ? cell.bg : cell.fg;
    // Tested before the conversion, which leaves a plain RGB value with no mark of being a
    // default.
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color)) {
        return -1;
    }
    vterm_screen_convert_color_to_rgb(screen_, &color);
    return (long{color.rgb.red} << 16) | (long{color.rgb.green} << 8) | long{color.rgb.blue};
}

bool VirtualTerminal::underlineAt(int row, int column) const {
    return cellOf(screen_, row, column).attrs.underline != 0;
}

// Only the attribute is reported; foregroundAt and backgroundAt do not swap their colours for it.
bool VirtualTerminal::reverseAt(int row, int column) const {
    return cellOf(screen_, row, column).attrs.reverse != 0;
}

std::string VirtualTerminal::rowText(int row) const {
    std::string out;
    for (int c = 0; c < columns_; ++c) {
        out += glyphAt(row, c);
    }
    return trimRight(out);
}

std::string VirtualTerminal::textBlock(int top, int left, int height, int width) const {
    std::string out;
    for (int r = top; r < top + height; ++r) {
        std::string line;
        for (int c = left; c < left + width; ++c) {
            line += glyphAt(r, c);
        }
        // The newline precedes each row and one more closes the block: rows "AB" and blank give
        // "\nAB\n\n".
        out += '\n' + trimRight(line);
    }
    return out + '\n';
}

std::string VirtualTerminal::colorBlock(int top, int left, int height, int width) const {
    std::string out;
    for (int r = top; r < top + height; ++r) {
        std::string line;
        for (int c = left; c < left + width; ++c) {
            const int fg = foregroundAt(r, c);
            // Blankness is tested first, so a space is '.' whatever its colour, and '-' marks a
            // visible glyph in the default colour.
            line += glyphAt(r, c) == " " ? '.' : fg < 0 ? '-' : "0123456789abcdef"[fg];
        }
        while (!line.empty() && line.back() == '.') {
            line.pop_back();
        }
        out += '\n' + line;
    }
    return out + '\n';
}

std::string VirtualTerminal::backgroundBlock(int top, int left, int height, int width) const {
    std::string out;
    for (int r = top; r < top + height; ++r) {
        // Rows keep their full width here, since a background shows on blank cells too.
        out += '\n';
        for (int c = left; c < left + width; ++c) {
            const int bg = backgroundAt(r, c);
            out += bg < 0 ? '-' : "0123456789abcdef"[bg];
        }
    }
    return out + '\n';
}

}  // namespace zk::e2e
