#pragma once

// The saved games' file layer in the browser: the system's calls, with a saved game's name
// locked across the page's tabs (the page holds the locks) and every close waiting until
// what the game wrote is in the site's store, so that "Saving is ready!" means it is kept.

#include <map>
#include <string>

#include "savegame/file_layer.h"

namespace zk {

struct WebFileLayer : SystemFileLayer {
    int open(const std::string& path, int flags, mode_t mode) override;
    int openAt(int folder, const std::string& name, int flags, mode_t mode) override;
    int close(int fd) override;
    int flock(int fd, int operation) override;
    int unlink(const std::string& path) override;

    struct Held {
        int id = 0;     // the page's lock
        int users = 0;  // descriptors of this name that hold it
    };
    std::map<int, std::string> lockNames;  // open descriptors of saved games, by their lock name
    std::map<int, bool> locking;           // descriptors that hold their name's lock
    std::map<std::string, Held> held;
};

// The lock name of a saved game's path: its file name, the same for its hidden journal.
std::string savedGameLockName(const std::string& path);

}  // namespace zk
