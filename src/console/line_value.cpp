/*
 * Sorts a typed line into quoted text, bare text or a refusal, working only from its argument and
 * keeping no state.
 */
#include "console/line_value.h"

namespace zk {

std::optional<std::string> parseLineValue(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() &&
           (line[start] == ' ' || line[start] == '\t' || line[start] == '\n')) {
        ++start;
    }
    const std::string_view rest = line.substr(start);
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) {
            return std::string(rest.substr(1));
        }
        // For "a" b, close is 2 and the search from 3 finds b, so the line is refused; a tab there
        // is refused too.
        if (rest.find_first_not_of(' ', close + 1) != std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(rest.substr(1, close - 1));
    }
    if (rest.find(',') != std::string_view::npos) {
        return std::nullopt;
    }
    // A blank line is accepted as an empty value; only spaces are trimmed, so trailing tabs stay.
    const std::size_t last = rest.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view{}
                                                      : rest.substr(0, last + 1));
}

}  // namespace zk
