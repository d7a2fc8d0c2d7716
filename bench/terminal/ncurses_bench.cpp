// The recorded bout replayed through ncurses (Debian's libncursesw, newterm on a file as the
// terminal), counting the bytes it writes for each frame, beside what our renderer writes for
// the same frames. Both are given the same cells: the looks the console's cellLook resolves.

#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <utility>

#include "bench/terminal/recorded_bout.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/renderer.h"

// Last: curses defines macros with common names.
#include <curses.h>

namespace {

constexpr int columns = 80;
constexpr int rows = 25;

// The terminal's colour number for a PC colour, as our renderer picks it.
int terminalColour(int pc, zk::ColorDepth depth) {
    std::string p;
    zk::appendColor(p, pc, false, depth);
    if (depth == zk::ColorDepth::Palette256) {
        return std::stoi(p.substr(5));  // "38;5;n"
    }
    const int code = std::stoi(p);  // 30-37 or 90-97
    return code >= 90 ? code - 90 + 8 : code - 30;
}

struct Result {
    std::size_t firstFrame = 0;
    std::size_t frames = 0;  // the frames after the first
};

off_t sizeOf(std::FILE* file) {
    std::fflush(file);
    struct stat st {};
    fstat(fileno(file), &st);
    return st.st_size;
}

Result replayThroughNcurses(const zk::Bout& bout, zk::ColorDepth depth) {
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    setenv("LINES", std::to_string(rows).c_str(), 1);
    setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    use_env(TRUE);
    SCREEN* screen = newterm("xterm-256color", out, in);
    set_term(screen);
    typeahead(-1);
    leaveok(stdscr, TRUE);  // no cursor put back after each frame
    start_color();
    use_default_colors();
    std::map<std::pair<int, int>, short> pairs;
    const auto pairOf = [&](int fg, int bg) {
        auto [at, added] = pairs.try_emplace({fg, bg}, static_cast<short>(pairs.size() + 1));
        if (added) {
            init_pair(at->second, static_cast<short>(terminalColour(fg, depth)),
                      static_cast<short>(terminalColour(bg, depth)));
        }
        return at->second;
    };
    refresh();  // ncurses' own start: the screen cleared
    off_t before = sizeOf(out);
    Result result;
    const zk::GridOrigin origin = zk::gridOrigin(bout.width, bout.height, columns, rows);
    for (std::size_t f = 0; f < bout.frames.size(); ++f) {
        const zk::DisplayImage image = zk::imageOf(bout, f);
        int lastFg = 0;  // a blank takes the text colour before it, sparing ncurses a change
        for (int r = 0; r < image.height; ++r) {
            for (int c = 0; c < image.width; ++c) {
                const zk::CellLook look = zk::cellLook(image, r, c, true);
                wchar_t text[2] = {L' ', 0};
                const std::string_view glyph = zk::glyphBytes(look.ch, true);
                std::mbstate_t state{};
                std::mbrtowc(text, glyph.data(), glyph.size(), &state);
                attr_t attributes =
                    (look.underline ? A_UNDERLINE : 0) | (look.reverse ? A_REVERSE : 0);
                cchar_t cell;
                lastFg = look.ch == ' ' ? lastFg : look.fg;
                setcchar(&cell, text, attributes, pairOf(lastFg, look.bg), nullptr);
                mvadd_wch(origin.row + r, origin.column + c, &cell);
            }
        }
        refresh();
        const off_t now = sizeOf(out);
        (f == 0 ? result.firstFrame : result.frames) += static_cast<std::size_t>(now - before);
        before = now;
    }
    endwin();
    delscreen(screen);
    std::fclose(in);
    std::fclose(out);
    return result;
}

Result replayThroughRenderer(const zk::Bout& bout, zk::ColorDepth depth) {
    zk::ShownScreen shown;
    Result result;
    for (std::size_t f = 0; f < bout.frames.size(); ++f) {
        const std::size_t bytes =
            zk::renderFrame(shown, zk::imageOf(bout, f), columns, rows, {depth, true}).size();
        (f == 0 ? result.firstFrame : result.frames) += bytes;
    }
    return result;
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");
    const zk::Bout bout = zk::recordBout();
    const double frames = static_cast<double>(bout.frames.size() - 1);
    std::printf(
        "the recorded bout of %zu frames in 80 x 25 through ncurses %s (xterm-256color, bce)\n"
        "and through our renderer (synchronized-update wrapper included):\n",
        bout.frames.size() - 1, curses_version());
    const std::pair<const char*, zk::ColorDepth> depths[] = {
        {"16 colours", zk::ColorDepth::Ansi16}, {"256 colours", zk::ColorDepth::Palette256}};
    for (const auto& [name, depth] : depths) {
        const Result ours = replayThroughRenderer(bout, depth);
        const Result theirs = replayThroughNcurses(bout, depth);
        std::printf(
            "  %-12s ncurses %6.1f bytes/frame, first frame %zu; ours %6.1f bytes/frame, first "
            "frame %zu; ours/ncurses %.3f\n",
            name, static_cast<double>(theirs.frames) / frames, theirs.firstFrame,
            static_cast<double>(ours.frames) / frames, ours.firstFrame,
            static_cast<double>(ours.frames) / static_cast<double>(theirs.frames));
    }
    return 0;
}
