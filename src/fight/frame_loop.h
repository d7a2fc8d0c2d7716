#pragma once

// The loop of frames of a bout and its action scheduler; startBout, which enters it, is in
// fight/bout.h.

#include <string_view>

#include "fight/game.h"

namespace zk {

// Runs frames until a K.O. or until the pause menu leaves the bout. The pause menu's Continue
// goes back to the top of a frame without restoring page 0, inside this loop, so any number
// of pauses never deepens the stack.
BoutEnd runFrameLoop(Game& game);

// What the rest of a frame does after one key.
enum class AfterKey : uint8_t {
    Go,       // the frame goes on where the key was read
    Resume,   // the pause menu's Continue: a new frame starts at once, without restoring page 0
    NewGame,  // the pause menu left the bout for player entry
    Exit,     // the pause menu left the bout for the exit screen
};

// Handles one key read during a bout: lowered in case, "p" opens the pause menu (the one the
// Game was made with), then the key command.
AfterKey dispatchKey(Game& game, std::string_view key);

// The polls of an action frame, each key dispatched at once: in time (fight/pace.h), waiting
// on the key queue until the last poll's, or, where every poll is watched, one event after
// another. Stops early when a key ends the frame (the pause menu's Continue, NewGame or Exit).
AfterKey runPolls(Game& game, uint64_t polls);

// The scheduler: advances both frame counters and plays one step of each fighter's action.
void stepActions(Game& game);

// The standing figure at the fighter's column; leaves the cursor at row 20, column 1.
void drawIdleFigure(Game& game, Player player);

}  // namespace zk
