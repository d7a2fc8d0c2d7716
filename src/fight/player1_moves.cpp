// Player 1 fights from the left and faces right.

#include "fight/player1_moves.h"

#include <array>
#include <limits>

namespace zk {

namespace {

// The second hit of the same punch earns one HP less.
constexpr HitRule quanFirstHit{5, 0, 5, 3, 3};
constexpr HitRule quanSecondHit{5, 0, 5, 3, 2};
constexpr HitRule jianHit{6, 10, 8, 5, 5};
constexpr HitRule daoHit{5, 10, 7, 5, 5};

constexpr std::array quanDrawBack{head, at(17, -2, "/-|", nl), at(18, -1, "/|", nl), legs};
constexpr std::array quanPunch{head, at(17, -2, "/-|--*", nl), waist, legs};
constexpr std::array quan{MoveFrame{quanDrawBack}, MoveFrame{quanPunch, &quanFirstHit},
                          MoveFrame{quanDrawBack}, MoveFrame{quanPunch, &quanSecondHit}};

constexpr std::array jian1{at(16, -3, "/\\ ", semi), then(H, nl), at(17, -3, "||*|-/", semi),
                           at(18, -3, "-- |", semi), legs};
constexpr std::array jian2{at(16, -3, "__ ", semi), then(H, nl), at(17, -3, "||*|-/", nl),
                           at(18, -3, "\\/ |", nl), legs};
constexpr std::array jian3{head, at(17, -2, "/-|=>", nl), waist, legs};
constexpr std::array jian4{head, at(17, -2, "/-|*|=>", nl), waist, legs};
constexpr std::array jian{MoveFrame{jian1}, MoveFrame{jian2}, MoveFrame{jian3},
                          MoveFrame{jian4, &jianHit}};

// The blade's tip starts five columns behind the head, left of the screen at the two
// leftmost columns.
constexpr std::array dao1{fromLeftEdge(15, -5, " __", nl),
                          fromLeftEdge(16, -5, "|__| ", semi),
                          then(H, nl),
                          at(17, -3, "||*|-/", nl),
                          at(18, -3, "-- |", semi),
                          legs};
constexpr std::array dao2{at(16, -3, "__ ", semi), then(H, semi), at(17, -3, "_||*|-/", nl),
                          fromLeftEdge(18, -5, "|__| |", nl), legs};
constexpr std::array dao3{at(16, 0, H, semi), then(" _", nl), at(17, -2, "/-||_|", nl), waist,
                          legs};
constexpr std::array dao4{at(16, 0, H, semi), then("  __", nl), at(17, -2, "/-|*|__|", semi), waist,
                          legs};
constexpr std::array dao{MoveFrame{dao1}, MoveFrame{dao2}, MoveFrame{dao3},
                         MoveFrame{dao4, &daoHit}};

// Laid out with tabs from column 1, which blank rows 16 to 19 up to each piece; the figure
// stands one column left of the standing one.
constexpr std::array daJueFigure{tabFromColumnOne(16, -1, H, semi), then("   /", nl),
                                 tab(17, -3, "/-|--|", nl), tab(18, -1, "|   \\", nl),
                                 tab(19, -2, "/ \\ ", nl)};

// Steps 1 to 30 - c1 at c1 + 5 + i: the beam always ends at column 35, wherever player 2
// stands.
constexpr Beam daJueBeam{.firstStep = 1,
                         .lastBase = 30,
                         .lastSign = -1,
                         .offset = 5,
                         .direction = 1,
                         .slowFrom = 25,
                         .slowTo = std::numeric_limits<int16_t>::max()};

}  // namespace

extern constexpr MoveTables player1MoveTables{quan, jian, dao, {daJueFigure, daJueBeam}};

}  // namespace zk
