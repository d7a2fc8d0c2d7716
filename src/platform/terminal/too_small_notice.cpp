#include "platform/terminal/too_small_notice.h"

#include <algorithm>
#include <string_view>

#include "console/cell_look.h"
#include "platform/terminal/escape_sequences.h"

namespace zk {

namespace {

// Ends the line so far and begins the next with word, which, when longer than a line, is cut
// across lines of its own first.
void startLine(std::vector<std::string>& lines, std::string& line, std::string_view word,
               std::size_t width) {
    if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
    }
    while (word.size() > width) {
        lines.emplace_back(word.substr(0, width));
        word.remove_prefix(width);
    }
    line = word;
}

// Breaks text into lines of at most columns characters at its spaces; a word longer than a
// line is cut across lines.
std::vector<std::string> wrapped(std::string_view text, int columns) {
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, space - at);
        at = space + 1;
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ';
            line += word;
            continue;
        }
        startLine(lines, line, word, width);
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

// The extent of the non-blank cells: the columns and rows the grid needs to show them.
GridOrigin usedExtent(const DisplayImage& image, bool colour) {
    GridOrigin used;
    for (int r = 0; r < image.height; ++r) {
        for (int c = 0; c < image.width; ++c) {
            const CellLook look = cellLook(image, r, c, colour);
            if (!plainBlank(look) || (colour && look.bg != image.background)) {
                used.row = std::max(used.row, r + 1);
                used.column = std::max(used.column, c + 1);
            }
        }
    }
    return used;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += (i == 0 ? "" : "\n") + lines[i];
    }
    return joined;
}

std::string noticeBytes(const std::vector<std::string>& lines) {
    std::string out(sgrReset);
    out += eraseDisplay;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += cursorTo(static_cast<int>(i) + 1, 1);
        out += lines[i];
    }
    return out;
}

}  // namespace

std::vector<std::string> tooSmallNotice(int columns, int rows, int terminalColumns,
                                        int terminalRows) {
    // The size wraps as one word: its spaces are kept apart from those between words.
    constexpr char keptSpace = '\x01';
    const std::string size =
        std::to_string(columns) + keptSpace + 'x' + keptSpace + std::to_string(rows);
    const std::string forms[] = {"Please make the terminal at least " + size,
                                 "Make the terminal at least " + size, "At least " + size, size,
                                 std::to_string(columns) + "x" + std::to_string(rows)};
    std::vector<std::string> lines;
    for (const std::string& form : forms) {
        lines = wrapped(form, terminalColumns);
        if (static_cast<int>(lines.size()) <= terminalRows) {
            break;
        }
    }
    lines.resize(std::min(lines.size(), static_cast<std::size_t>(std::max(terminalRows, 1))));
    for (std::string& line : lines) {
        std::replace(line.begin(), line.end(), keptSpace, ' ');
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}

std::optional<std::string> noticeFrame(ShownScreen& shown, const DisplayImage& image, int columns,
                                       int rows, bool colour, bool resized) {
    // A terminal that holds the whole grid cuts nothing, so the scan is spared on every frame.
    if (rows >= image.height && columns >= image.width) {
        return std::nullopt;
    }
    // One size for what the page shows or the screen can reach, whichever side of the
    // terminal is short.
    GridOrigin used = usedExtent(image, colour);
    used.row = std::max<int>(used.row, image.reach.rows);
    used.column = std::max<int>(used.column, image.reach.columns);
    if (used.row <= rows && used.column <= columns) {
        return std::nullopt;
    }
    const std::vector<std::string> lines = tooSmallNotice(used.column, used.row, columns, rows);
    std::string notice = joinedLines(lines);
    if (!resized && shown.notice == notice) {
        return std::string();
    }
    shown = ShownScreen{};
    recordSize(shown, image, columns, rows);
    shown.notice = std::move(notice);
    return synchronized(noticeBytes(lines));
}

}  // namespace zk
