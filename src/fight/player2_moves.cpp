// Player 2 fights from the right and faces left.

#include "fight/player2_moves.h"

#include <array>
#include <limits>

namespace zk {

namespace {

// Both hits of the punch earn the same.
constexpr HitRule quanHit{5, 0, 5, 3, 5};
constexpr HitRule jianHit{6, 10, 8, 5, 5};
constexpr HitRule daoHit{6, 10, 7, 5, 5};

constexpr std::array quanDrawBack{head, at(17, 0, "|-\\", nl), at(18, 0, "|\\", nl), legs};
constexpr std::array quanPunch{head, at(17, -3, "*--|-\\", nl), waist, legs};
constexpr std::array quan{MoveFrame{quanDrawBack}, MoveFrame{quanPunch, &quanHit},
                          MoveFrame{quanDrawBack}, MoveFrame{quanPunch, &quanHit}};

constexpr std::array jian1{at(16, 0, H, semi), then(" /\\", semi), at(17, -2, "\\-|*||", nl),
                           at(18, 0, "| --", nl), legs};
constexpr std::array jian2{at(16, 0, H, semi), then(" __", nl), at(17, -2, "\\-|*||", nl),
                           at(18, 0, "| \\/", nl), legs};
constexpr std::array jian3{at(16, 0, H, semi), at(17, -2, "<=|-\\", nl), waist, legs};
constexpr std::array jian4{head, at(17, -4, "<=|*|-\\", nl), waist, legs};
constexpr std::array jian{MoveFrame{jian1}, MoveFrame{jian2}, MoveFrame{jian3},
                          MoveFrame{jian4, &jianHit}};

// Near the right edge a text that does not fit moves whole to the next row.
constexpr std::array dao1{at(15, 3, "__", nl),       at(16, 0, H, semi),    then(" |__|", nl),
                          at(17, -2, "\\-|*||", nl), at(18, 0, "| --", nl), legs};
constexpr std::array dao2{at(16, 0, H, semi), then(" __", nl), at(17, -2, "\\-|*||_", nl),
                          at(18, 0, "| |__|", nl), legs};
constexpr std::array dao3{at(16, -2, "_ ", semi), then(H, nl), at(17, -1, "|_||-\\  ", nl), waist,
                          legs};
constexpr std::array dao4{at(16, -4, "__  ", semi), then(H, nl), at(17, -5, "|__|*|-\\", nl), waist,
                          legs};
constexpr std::array dao{MoveFrame{dao1}, MoveFrame{dao2}, MoveFrame{dao3},
                         MoveFrame{dao4, &daoHit}};

// Head and body one column right of the standing figure; the legs stay in place.
constexpr std::array daJueFigure{at(16, -3, "\\   ", semi), then(H, nl), at(17, -2, "|--|--", nl),
                                 at(18, -3, "/   | ", nl), legs};

// The beam runs left to the screen's edge, over player 1's figure; its first step covers the
// left end of the figure's arm: steps 2 to c2 - 1 at c2 - i.
constexpr Beam daJueBeam{.firstStep = 2,
                         .lastBase = -1,
                         .lastSign = 1,
                         .offset = 0,
                         .direction = -1,
                         .slowFrom = std::numeric_limits<int16_t>::min(),
                         .slowTo = 10};

}  // namespace

extern constexpr MoveTables player2MoveTables{quan, jian, dao, {daJueFigure, daJueBeam}};

}  // namespace zk
