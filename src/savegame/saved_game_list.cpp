#include "savegame/saved_game_list.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "savegame/file_errors.h"

namespace zk {

namespace {

bool isSavedGameName(const std::string& name) {
    if (name.size() < 4 || name.front() == '.') {
        return false;
    }
    const std::string extension = lowerCase(std::string_view{name}.substr(name.size() - 4));
    return extension == ".zkf";
}

}  // namespace

void listSavedGames(Game& game) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entry{".", error};
    const fs::directory_iterator end;
    while (!error && entry != end) {
        std::string name = entry->path().filename().string();
        std::error_code typeError;
        if (isSavedGameName(name) && !entry->is_directory(typeError)) {
            names.push_back(std::move(name));
        }
        entry.increment(error);
    }
    if (error) {
        raiseFileError(error.value(), FileStep::Read);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        printItem(game.console, name, Separator::Newline);
    }
}

}  // namespace zk
