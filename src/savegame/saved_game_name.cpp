#include "savegame/saved_game_name.h"

#include <cstddef>
#include <string_view>

#include "console/errors.h"
#include "savegame/file_errors.h"

namespace zk {

namespace {

constexpr std::size_t longestOwnName = 8;

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isForbidden(char c) {
    if (static_cast<unsigned char>(c) < 32) {
        return true;
    }
    return std::string_view{"*?\"+,:;<=>[]|"}.find(c) != std::string_view::npos;
}

}  // namespace

bool passesNameChecks(std::string_view typed) {
    // A leading drive letter and its colon pass; the drive is refused when the file is opened.
    const std::size_t driveLength =
        (typed.size() >= 2 && isLetter(typed[0]) && typed[1] == ':') ? 2 : 0;
    std::size_t ownNameStart = driveLength;
    for (std::size_t i = driveLength; i < typed.size(); ++i) {
        if (isForbidden(typed[i])) {
            return false;
        }
        if (isSeparator(typed[i])) {
            ownNameStart = i + 1;
        }
    }
    // ".ZKF" is the one extension: a dot or a ninth character would start a second one.
    const std::string_view ownName = typed.substr(ownNameStart);
    return !ownName.empty() && ownName.size() <= longestOwnName &&
           ownName.find('.') == std::string_view::npos;
}

std::string savedGameFileName(std::string_view typed) {
    if (!passesNameChecks(typed)) {
        throw RuntimeError(fileCode::badFileName);
    }
    std::string name;
    name.reserve(typed.size() + 4);
    for (const char c : typed) {
        name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    name += ".ZKF";
    return name;
}

}  // namespace zk
