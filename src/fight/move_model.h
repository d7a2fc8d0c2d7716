#pragma once

// The move model: what the fighters' move tables are written in (the pieces of each frame,
// relative to the attacker's column, and the hit rule of its hit frames; DA JUE's figure and
// beam; the scheduler's row for an action), and the two routines that play them: one plays a
// frame of any move, one plays any DA JUE.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/text_screen.h"
#include "fight/game.h"
#include "fight/hit_step.h"
#include "fight/pieces.h"

namespace zk {

// The words the tables are written in: the two separators and H, the fighter's own head.
inline constexpr Separator nl = Separator::Newline;
inline constexpr Separator semi = Separator::Semicolon;
inline constexpr std::string_view H = headNormal;

// The standing figure's head, waist and legs, which most frames of both fighters keep.
inline constexpr Piece head = at(16, 0, H, nl);
inline constexpr Piece waist = at(18, 0, "|", nl);
inline constexpr Piece legs = at(19, -1, "/ \\", nl);

// One frame of a move. In a hit frame the hit step runs first and the defender's head is
// drawn at once, so the attacker's pieces may cover it.
struct MoveFrame {
    std::span<const Piece> pieces;
    const HitRule* hit = nullptr;
};

// DA JUE's beam: a "-", "#", "-" column on rows 16 to 18 for each step i from firstStep to
// lastBase + lastSign * the attacker's column, at column attacker + offset + direction * i.
// The last step is worked out in 16 bits as the game does, so a far-off column can wrap it
// below the first (no step at all). Each step waits 0.3 delay units, and 0.5 more while the
// defender stands in slowFrom to slowTo.
struct Beam {
    int16_t firstStep = 1;
    int16_t lastBase = 0;
    int16_t lastSign = 1;
    int16_t offset = 0;
    int16_t direction = 1;  // +1 rightward, -1 leftward
    int16_t slowFrom = 0;
    int16_t slowTo = 0;
};

// The figure is drawn after the banner and the cost, then the beam.
struct SpecialMove {
    std::span<const Piece> figure;
    Beam beam;
};

// Draws the frame numbered `frame` of the player's move (and runs its hit step); a number
// that names no frame does nothing.
void playMove(Game& game, Player player, std::span<const MoveFrame> frames, float frame);

// The player's whole DA JUE in one call: banner, 40 EP, figure, beam with its waits, hit.
void playDaJue(Game& game, Player player, const SpecialMove& move);

// A fighter's figures: its QUAN, JIAN and DAO frames in order (frame numbers 1, 2, ...) and
// its DA JUE.
struct MoveTables {
    std::span<const MoveFrame> quan;
    std::span<const MoveFrame> jian;
    std::span<const MoveFrame> dao;
    SpecialMove daJue;
};

// What the scheduler runs for one action of one fighter: a counted move (QUAN, JIAN, DAO, the
// jump) is called with its frame number while the counter is within its frames; DA JUE is
// played whole in one call. None's row holds neither.
using CountedRoutine = void (*)(Game& game, float frame);
using WholeRoutine = void (*)(Game& game);

struct ActionMove {
    CountedRoutine counted = nullptr;
    int16_t lastFrame = 0;  // a counted move's frames are numbered 1 to lastFrame
    WholeRoutine whole = nullptr;
};

constexpr int16_t frameCount(std::span<const MoveFrame> frames) {
    return static_cast<int16_t>(frames.size());
}

// A fighter's table of actions, one row for each Action, indexed by its value.
using ActionMoves = std::array<ActionMove, static_cast<std::size_t>(Action::DaJue) + 1>;

}  // namespace zk
