#pragma once

// The static bout screen, kept on page 1 for the frame loop to restore, and the status block
// of HP and EP that every frame draws over it.

#include <cstdint>

#include "fight/game.h"

namespace zk {

// The most a bout fills: 40 columns, down to the pause line on row 23 (rows 24 and 25 stay
// blank).
inline constexpr ScreenReach boutReach{40, 23};

// Draws the static bout screen on page 0 and copies it to page 1; called by startBout only.
void drawBoutScreen(Game& game);

// Rows 4 to 7: both fighters' HP and EP as numbers and bars. Called at the top of every
// frame; it begins wherever the last frame left the cursor's column.
void drawStatusBlock(Game& game);

// Cells of an HP or EP bar: 16 from 400 on, else value / 25 rounded down.
float barCells(int16_t value);

}  // namespace zk
