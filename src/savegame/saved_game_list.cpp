#include "savegame/saved_game_list.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_screen.h"
#include "savegame/saved_game_name.h"

namespace zk {

namespace {

constexpr std::string_view extension = ".ZKF";

// Whether typing the name's stem would open this very file: a name in small letters, with a
// dot or a separator in its stem, or too long, can never be typed.
bool isOpenableName(const std::string& name) {
    if (name.size() <= extension.size() || name.front() == '.' ||
        std::string_view{name}.substr(name.size() - extension.size()) != extension) {
        return false;
    }
    const std::string_view stem = std::string_view{name}.substr(0, name.size() - extension.size());
    if (stem.find_first_of("\\:") != std::string_view::npos) {
        return false;
    }
    return passesNameChecks(stem) && savedGameFileName(stem) == name;
}

}  // namespace

void listSavedGames(Console& console, FileLayer& files) {
    std::vector<DirectoryEntry> entries;
    if (files.listDirectory(".", entries) != 0) {
        return;
    }
    std::vector<std::string> names;
    for (DirectoryEntry& entry : entries) {
        if (entry.regular && isOpenableName(entry.name)) {
            names.push_back(std::move(entry.name));
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        printItem(console, name, Separator::Newline);
    }
}

}  // namespace zk
