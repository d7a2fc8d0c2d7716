#include "fight/key_commands.h"

namespace zk {

namespace {

// An action key: replaces whatever is in progress; the frame counter goes on.
void command(Fighter& fighter, Action action, bool allowed) {
    if (allowed) {
        fighter.action = action;
    }
}

}  // namespace

void applyKeyCommand(Match& match, std::string_view key) {
    Fighter& p1 = match.fighters[0];
    Fighter& p2 = match.fighters[1];
    const int distance = p2.column - p1.column;
    if (key == "a") {
        if (p1.column > 4) {
            p1.column = static_cast<int16_t>(p1.column - 1);
        }
    } else if (key == "d") {
        if (distance > 3) {
            p1.column = static_cast<int16_t>(p1.column + 1);
        }
    } else if (key == "4") {
        if (distance > 3) {
            p2.column = static_cast<int16_t>(p2.column - 1);
        }
    } else if (key == "6") {
        if (p2.column <= 35) {
            p2.column = static_cast<int16_t>(p2.column + 1);
        }
    } else if (key == "w") {
        command(p1, Action::Jump, true);
    } else if (key == "8") {
        command(p2, Action::Jump, true);
    } else if (key == "s") {
        command(p1, Action::Quan, true);
    } else if (key == "q") {
        command(p1, Action::Jian, p1.ep >= 10);
    } else if (key == "e") {
        command(p1, Action::Dao, p1.ep >= 10);
    } else if (key == "x") {
        command(p1, Action::DaJue, p1.ep >= 40);
    } else if (key == "5") {
        command(p2, Action::Quan, true);
    } else if (key == "7") {
        command(p2, Action::Jian, p2.ep >= 10);
    } else if (key == "9") {
        command(p2, Action::Dao, p2.ep >= 10);
    } else if (key == "2") {
        command(p2, Action::DaJue, p2.ep >= 40);
    }
}

}  // namespace zk
