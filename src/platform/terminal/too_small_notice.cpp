#include "platform/terminal/too_small_notice.h"

#include <algorithm>
#include <string_view>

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

}  // namespace zk
