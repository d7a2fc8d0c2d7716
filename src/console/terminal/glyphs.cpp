/*
 * Turns a code page 437 code into the bytes to print, and a Unicode character back into such a
 * code. Both directions read the same glyph table, so changing an upper-half entry changes what is
 * drawn and also which character maps back to it. The two ASCII strings serve output only, and
 * printable ASCII comes from the glyph table in either mode.
 */
#include "console/terminal/glyphs.h"

#include <array>

namespace zk {

namespace {

// The code is the index, so order matters. The views point at string literals, which is why
// glyphBytes can hand them out without copying.
constexpr std::array<std::string_view, 256> unicodeGlyphs{
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  "►",  "◄", "↕",
    "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",  "$", "%",
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5",  "6",  "7", "8",
    "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G", "H",  "I",  "J", "K",
    "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",  "\\", "]", "^",
    "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",  "o",  "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂", "Ç", "ü",  "é",  "â", "ä",
    "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö",  "ò",  "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",  "¿",  "⌐", "¬",
    "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║",  "╗",  "╝", "╜",
    "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═",  "╬",  "╧", "╨",
    "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α",  "ß",  "Γ", "π",
    "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤",  "⌠",  "⌡", "÷",
    "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " "};

// One ASCII character per code for terminals without UTF-8; the fighters' heads stay
// distinct (O normal, @ hit) and the bars stay solid (# full block, : shade).
constexpr std::string_view asciiLow = " O@vo%^*#o#mf88*><|!PS_|^v><L-^v";
// Position i stands for code 128 + i, in four rows of 32: the full block, 219, is position 91 and
// gives #.
constexpr std::string_view asciiHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?++%%!<>:::|++++++|+++++"
    "+++++++++++++=+++++++++++++#_||\""
    "aBrpEsutOOOdoee^=+><[]:=o..Vn2# ";

// Expects one well-formed, non-empty character of at most three bytes. For é, C3 A9 gives (3 << 6)
// | 0x29 = 0xE9.
char32_t decodeUtf8(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(s[i])); };
    if (s.size() == 2) {
        return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    }
    if (s.size() == 3) {
        return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    }
    return b(0);
}

}  // namespace

std::string_view glyphBytes(uint8_t code, bool utf8) {
    if (utf8) {
        return unicodeGlyphs[code];
    }
    if (code < 32) {
        return asciiLow.substr(code, 1);
    }
    // The table's entry for 127 is not ASCII, so it must be caught before the final return.
    if (code == 127) {
        return "^";
    }
    if (code >= 128) {
        return asciiHigh.substr(code - 128u, 1);
    }
    return unicodeGlyphs[code];
}

std::optional<uint8_t> cp437FromUnicode(char32_t c) {
    if (c == 0xA0) {
        return uint8_t{255};
    }
    // ASCII and the pictures below 32 find no match here and give nullopt; 255 was answered above.
    for (unsigned code = 128; code < 255; ++code) {
        if (decodeUtf8(unicodeGlyphs[code]) == c) {
            return static_cast<uint8_t>(code);
        }
    }
    return std::nullopt;
}

}  // namespace zk
