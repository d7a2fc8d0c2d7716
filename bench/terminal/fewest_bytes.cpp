#include "bench/terminal/fewest_bytes.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <tuple>

#include "platform/terminal/glyphs.h"

namespace zk {

namespace {

constexpr std::size_t wrapperBytes = 16;  // CSI ? 2026 h and l
constexpr std::size_t clearBytes = 8;     // SGR 0 and ED 2
// A quarter of the largest value, so that adding ordinary costs to it cannot wrap round to a small
// number.
constexpr std::size_t never = std::numeric_limits<std::size_t>::max() / 4;

std::size_t digits(int n) {
    return std::to_string(n).size();
}

std::size_t relative(int n) {  // CUF, CUB, CUU, CUD: the count 1 may be left out
    return n == 1 ? 3 : 3 + digits(n);
}

// Row 5, column 12 is ESC [ 5 ; 12 H, 4 + 1 + 2 = 7 bytes. In row 1 the digit goes but the
// semicolon stays, and in column 1 both the semicolon and the column go.
std::size_t absolute(int row, int column) {  // CUP with 1s left out
    const std::size_t r = row == 1 ? 0 : digits(row);
    return column == 1 ? 3 + r : 4 + r + digits(column);
}

std::size_t horizontalAbsolute(int column) {  // CHA
    return column == 1 ? 3 : 3 + digits(column);
}

// Cheapest way from a known cursor (or an unknown one: row 0) to (row, column); a relative
// move across a row's columns only where crossable(first, end) finds them one column wide.
template <typename Crossable>
std::size_t moveBytes(int fromRow, int fromColumn, int row, int column,
                      const Crossable& crossable) {
    // Weighs one absolute move against a vertical and a horizontal one added together. From (5,
    // 10) to (6, 12) the absolute move takes 7 bytes, while a line feed and ESC [ 2 C take 1 + 4 =
    // 5. From an unknown cursor only the absolute move is possible.
    std::size_t best = absolute(row, column);
    if (fromRow == 0) {
        return best;
    }
    std::size_t vertical = 0;
    // A line feed costs a byte a row and is counted as keeping the column, so it wins for up to
    // three rows down; at four it ties with ESC [ 4 B. Going up has no such single byte here.
    if (row > fromRow) {
        vertical = std::min<std::size_t>(static_cast<std::size_t>(row - fromRow),  // LF
                                         relative(row - fromRow));
    } else if (row < fromRow) {
        vertical = relative(fromRow - row);
    }
    std::size_t horizontal = horizontalAbsolute(column);
    if (crossable(1, column)) {
        horizontal = std::min(horizontal, 1 + (column == 1 ? 0 : relative(column - 1)));  // CR
    }
    if (column == fromColumn) {
        horizontal = 0;
    } else if (column > fromColumn && crossable(fromColumn, column)) {
        horizontal = std::min(horizontal, relative(column - fromColumn));
    } else if (column < fromColumn && crossable(column, fromColumn)) {
        horizontal = std::min({horizontal, relative(fromColumn - column),
                               static_cast<std::size_t>(fromColumn - column)});  // BS
    }
    return std::min(best, vertical + horizontal);
}

// Where the cursor is after a stretch, and the pen the last written cell left.
struct Place {
    int row = 0;  // 0: unknown
    int column = 0;
    int bg = -1;
    int attributes = -1;
    int fg = -1;  // -1: not known from the cells

    // Routes that agree in all five fields have the same choices ahead, so the search in frame()
    // keeps just the cheaper of them.
    auto key() const { return std::tie(row, column, bg, attributes, fg); }
    friend bool operator<(const Place& a, const Place& b) { return a.key() < b.key(); }
};

// A stretch of changed cells on one row: blanks of one colour, or anything else.
struct Stretch {
    int gridRow, first, end;  // grid columns [first, end)
    bool blank;
};

}  // namespace

struct FewestBytes::Need {
    int fg;  // -1: any
    int bg;  // -1: any
    int attributes;
};

FewestBytes::FewestBytes(int columns, int rows, const TerminalTraits& traits)
    : columns_(columns), rows_(rows), traits_(traits) {}

// Compares changing just what differs with resetting and setting everything again. From underline
// to reverse, both colours unset, the direct way is ESC [ 24 ; 7 m, 7 bytes, and the reset ESC [ ;
// 7 m only 5.
std::size_t FewestBytes::sgrBytes(const PenState& from, const PenState& to) const {
    const auto colourLength = [&](int pc, bool background) {
        std::string p;
        appendColor(p, pc, background, traits_.depth);
        return p.size();
    };
    const auto attributeLengths = [](int was, int now) {
        std::size_t length = 0;
        std::size_t count = 0;
        for (const int bit : {1, 2}) {
            if ((was ^ now) & bit) {
                length += (now & bit) ? 1 : 2;  // "4" or "24", "7" or "27"
                ++count;
            }
        }
        return std::pair{length, count};
    };
    // Straight from the pen there.
    std::size_t direct = never;
    // A colour of -1 is the terminal's own. Here it is reached only through a reset, so the direct
    // way is open only if the pen already has it.
    if ((to.fg >= 0 || to.fg == from.fg) && (to.bg >= 0 || to.bg == from.bg)) {
        auto [length, count] = attributeLengths(from.attributes, to.attributes);
        if (to.fg != from.fg) {
            length += colourLength(to.fg, false);
            ++count;
        }
        if (to.bg != from.bg) {
            length += colourLength(to.bg, true);
            ++count;
        }
        direct = count == 0 ? 0 : 3 + length + count - 1;
    }
    // Or through a reset: CSI ; params m.
    auto [length, count] = attributeLengths(0, to.attributes);
    // Each parameter after the reset brings its own semicolon, since the empty first parameter
    // stands for the reset. With nothing to set, ESC [ m remains, 3 bytes.
    length += count;
    for (const auto& [pc, background] : {std::pair{to.fg, false}, {to.bg, true}}) {
        if (pc >= 0) {
            length += 1 + colourLength(pc, background);
        }
    }
    return std::min(direct, 3 + length);
}

// The fewest SGR bytes that meet every need in turn, from any pen reached so far.
std::size_t FewestBytes::penBytes(const std::vector<Need>& needs) {
    const auto cheapest = [&] {
        std::size_t best = never;
        for (const auto& [pen, cost] : pens_) {
            best = std::min(best, cost);
        }
        return best;
    };
    // Costs in pens_ run on from frame to frame, so this call's share is the rise of the minimum.
    // With pens at 10 and 12 before and 19 and 18 after, it is 18 - 10 = 8. Keeping dearer pens
    // lets a choice made now pay off in a later frame.
    const std::size_t before = cheapest();
    for (const Need& need : needs) {
        std::map<std::tuple<int, int, int>, std::size_t> next;
        for (const auto& [pen, cost] : pens_) {
            std::vector<int> fgs{need.fg};
            if (need.fg < 0) {
                // A blank leaves the foreground open: keep it, or set any of the 16 now, in the
                // same sequence as a background change, so that a later glyph needs no sequence of
                // its own.
                fgs = {pen.fg};
                if (traits_.depth != ColorDepth::None) {
                    for (int c = 0; c < 16; ++c) {
                        fgs.push_back(c);
                    }
                }
            }
            for (const int fg : fgs) {
                const PenState to{fg, need.bg < 0 ? pen.bg : need.bg, need.attributes};
                const std::size_t total = cost + sgrBytes(pen, to);
                // Several pens can lead to the same one; the cheapest way there is kept.
                auto [at, added] = next.try_emplace({to.fg, to.bg, to.attributes}, total);
                if (!added) {
                    at->second = std::min(at->second, total);
                }
            }
        }
        pens_.clear();
        for (const auto& [key, cost] : next) {
            pens_.push_back({{std::get<0>(key), std::get<1>(key), std::get<2>(key)}, cost});
        }
    }
    return cheapest() - before;
}

std::size_t FewestBytes::frame(const DisplayImage& next) {
    const bool colour = traits_.depth != ColorDepth::None;
    const int width = next.width;
    const int height = next.height;
    std::size_t bytes = 0;
    if (shown_.empty()) {
        // A cleared terminal shows its own colours, which no cell of the grid has.
        shown_.assign(static_cast<std::size_t>(width * height),
                      colour ? CellLook{' ', 255, 255, false, false} : CellLook{});
        pens_ = {{{-1, -1, 0}, 0}};
        // An unknown cursor forces the first move to be absolute.
        cursorRow_ = 0;
        bytes += clearBytes;
    }
    const GridOrigin origin = gridOrigin(next.width, next.height, columns_, rows_);
    std::vector<CellLook> looks(shown_.size());
    std::vector<Stretch> stretches;
    std::vector<Need> needs;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * width + c);
            looks[i] = cellLook(next, r, c, colour);
            if (looks[i] == shown_[i]) {
                continue;
            }
            const bool blank = plainBlank(looks[i]);
            // Every changed cell states its need, in writing order, even inside one stretch.
            // Without colour both colours stay at -1, and penBytes then leaves the pen's colours
            // as they are.
            Need need{-1, -1, attributesOf(looks[i])};
            if (colour) {
                need.bg = looks[i].bg;
                need.fg = blank ? -1 : looks[i].fg;
            }
            needs.push_back(need);
            // Blanks join only on one background, because a stretch of them may be erased in a
            // single colour. Other cells join whatever their colours, as penBytes prices those
            // separately.
            Stretch* last = stretches.empty() ? nullptr : &stretches.back();
            // Nothing is written straight after a glyph that may be two columns wide.
            const bool joins = last && last->gridRow == r && last->end == c &&
                               last->blank == blank && (!blank || looks[i - 1].bg == looks[i].bg) &&
                               knownOneColumn(looks[i - 1].ch, traits_.utf8);
            if (joins) {
                last->end = c + 1;
            } else {
                stretches.push_back({r, c, c + 1, blank});
            }
        }
    }
    // An unchanged frame costs nothing, not even the wrapper, and the stored cells and cursor are
    // still right.
    if (stretches.empty()) {
        return 0;
    }

    // Cheapest bytes to each place the cursor can be in after each stretch.
    std::map<Place, std::size_t> places{{{cursorRow_, cursorColumn_, -1, -1, -1}, 0}};
    for (const Stretch& s : stretches) {
        const int row = origin.row + s.gridRow + 1;
        const int first = origin.column + s.first + 1;
        std::map<Place, std::size_t> after;
        const auto keep = [&](const Place& p, std::size_t cost) {
            auto [at, added] = after.try_emplace(p, cost);
            if (!added) {
                at->second = std::min(at->second, cost);
            }
        };
        for (const auto& [from, cost] : places) {
            // Checks the old and the new glyph of each column, as either may be on screen when the
            // cursor passes. Columns outside the grid count as crossable.
            const auto crossable = [&](int a, int b) {
                for (int t = a; t < b; ++t) {
                    const int g = t - origin.column - 1;
                    const auto i = static_cast<std::size_t>(s.gridRow * width + g);
                    if (g >= 0 && g < width &&
                        (!knownOneColumn(shown_[i].ch, traits_.utf8) ||
                         !knownOneColumn(looks[i].ch, traits_.utf8))) {
                        return false;
                    }
                }
                return true;
            };
            std::size_t arrive = moveBytes(from.row, from.column, row, first, crossable);
            // Instead of moving, the cells up to the stretch can be written again at a byte each,
            // if they suit the pen left by the last written cell. A gap of two costs 2 bytes
            // against 4 for ESC [ 2 C. Plain blanks need not match in foreground.
            if (from.row == row && from.column <= first) {
                bool rewritable = true;
                for (int t = from.column; t < first && rewritable; ++t) {
                    const CellLook& g =
                        looks[static_cast<std::size_t>(s.gridRow * width + t - origin.column - 1)];
                    rewritable =
                        knownOneColumn(g.ch, traits_.utf8) &&
                        (from.attributes < 0 || attributesOf(g) == from.attributes) &&
                        (!colour || from.bg < 0 ||
                         (g.bg == from.bg && (plainBlank(g) || from.fg < 0 || g.fg == from.fg)));
                }
                if (rewritable) {
                    arrive = std::min<std::size_t>(arrive,
                                                   static_cast<std::size_t>(first - from.column));
                }
            }
            // Written out.
            std::size_t written = 0;
            bool oneColumn = true;
            // Takes background and attributes from the last cell of the stretch, but the
            // foreground from its last cell that is not a plain blank; a stretch of blanks passes
            // on the earlier one.
            Place end{row, origin.column + s.end + 1, -1, 0, from.fg};
            for (int c = s.first; c < s.end; ++c) {
                const CellLook& look = looks[static_cast<std::size_t>(s.gridRow * width + c)];
                const std::string_view glyph = glyphBytes(look.ch, traits_.utf8);
                written += glyph.size();
                oneColumn = oneColumn && knownOneColumn(look.ch, traits_.utf8);
                end.bg = colour ? look.bg : -1;
                end.attributes = attributesOf(look);
                if (colour && !plainBlank(look)) {
                    end.fg = look.fg;
                }
            }
            // After a glyph of uncertain width, or one in the last column, the cursor cannot be
            // relied on. On 80 columns a stretch that fills column 80 would end at 81, so the
            // place becomes unknown and the next move absolute.
            if (!oneColumn || end.column > columns_) {
                end.row = 0;
                end.column = 0;
            }
            keep(end, cost + arrive + written);
            // Erased in the background colour.
            if (s.blank) {
                // Erasing leaves the cursor at the start of the stretch, so it is kept as a place
                // of its own beside the written one. Twelve blanks take 12 bytes written but 5 as
                // ESC [ 12 X, and 3 as ESC [ K when they reach the terminal's last column.
                const CellLook& look = looks[static_cast<std::size_t>(s.gridRow * width + s.first)];
                const int count = s.end - s.first;
                const std::size_t erase =
                    origin.column + s.end == columns_ ? 3 : (count == 1 ? 3 : 3 + digits(count));
                keep({row, first, colour ? look.bg : -1, 0, from.fg}, cost + arrive + erase);
            }
        }
        places = std::move(after);
    }
    // Only the cheapest place goes on to the next frame, ties falling to the first in key order,
    // whereas penBytes carries all its pens forward.
    auto best = places.begin();
    for (auto p = places.begin(); p != places.end(); ++p) {
        if (p->second < best->second) {
            best = p;
        }
    }
    cursorRow_ = best->first.row;
    cursorColumn_ = best->first.column;
    shown_ = std::move(looks);
    return bytes + wrapperBytes + best->second + penBytes(needs);
}

}  // namespace zk
