#pragma once

// The PC's 16 text colours as SGR parameters, in the colour depth the terminal offers.

#include <cstdint>
#include <string>

namespace zk {

enum class ColorDepth : uint8_t { None, Ansi16, Palette256, TrueColor };

// Appends the SGR parameter that selects PC colour pc as foreground or background.
void appendColor(std::string& out, int pc, bool background, ColorDepth depth);

}  // namespace zk
