#pragma once

// How code page 437 characters look on a terminal, and which code a typed character has.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zk {

// The bytes that draw the code: its Unicode glyph as UTF-8 (codes 1-31 and 127 as their
// pictures, 0 and 255 as a space), or an ASCII look-alike when the terminal is not UTF-8.
std::string_view glyphBytes(uint8_t code, bool utf8);

// Whether the glyph glyphBytes gives takes one column in every terminal: ASCII, and the
// pictures whose East Asian width is not ambiguous. Moves are worked out only across these.
bool knownOneColumn(uint8_t code, bool utf8);

// The code page 437 code of a typed Unicode character above ASCII, if it has one.
std::optional<uint8_t> cp437FromUnicode(char32_t c);

}  // namespace zk
