#include "fight/key_commands.h"

#include <array>
#include <limits>

namespace zk {

namespace {

// A step: the column moves at once, also while an action is played.
struct StepKey {
    std::string_view key;
    Player fighter;
    int by;
    bool (*allowed)(const Fighter& p1, const Fighter& p2);
};

// The fighters never come closer than 3 columns, whoever steps.
bool keepsApart(const Fighter& p1, const Fighter& p2) {
    return p2.column - p1.column > 3;
}

constexpr std::array stepKeys{
    StepKey{"a", Player::One, -1, [](const Fighter& p1, const Fighter&) { return p1.column > 4; }},
    StepKey{"d", Player::One, +1, keepsApart},
    StepKey{"4", Player::Two, -1, keepsApart},
    StepKey{"6", Player::Two, +1,
            [](const Fighter&, const Fighter& p2) { return p2.column <= 35; }},
};

// EP can be below 0 between frames; an action without a condition starts then too.
constexpr int16_t anyEp = std::numeric_limits<int16_t>::min();

// An action and its key for each player. A new action replaces whatever is in progress; the
// frame counter goes on. The EP only decides whether the action starts; the move spends it.
struct ActionKeys {
    Action action;
    std::array<std::string_view, 2> keys;  // player 1's, player 2's
    int16_t leastEp;
};

constexpr std::array actionKeys{
    ActionKeys{.action = Action::Jump, .keys = {"w", "8"}, .leastEp = anyEp},
    ActionKeys{.action = Action::Quan, .keys = {"s", "5"}, .leastEp = anyEp},
    ActionKeys{.action = Action::Jian, .keys = {"q", "7"}, .leastEp = 10},
    ActionKeys{.action = Action::Dao, .keys = {"e", "9"}, .leastEp = 10},
    ActionKeys{.action = Action::DaJue, .keys = {"x", "2"}, .leastEp = 40},
};

const StepKey* findStep(std::string_view key) {
    for (const StepKey& step : stepKeys) {
        if (step.key == key) {
            return &step;
        }
    }
    return nullptr;
}

void takeStep(Match& match, const StepKey& step) {
    if (step.allowed(fighterOf(match, Player::One), fighterOf(match, Player::Two))) {
        Fighter& fighter = fighterOf(match, step.fighter);
        fighter.column = static_cast<int16_t>(fighter.column + step.by);
    }
}

void startAction(Match& match, std::string_view key) {
    for (const ActionKeys& command : actionKeys) {
        for (std::size_t player = 0; player < command.keys.size(); ++player) {
            Fighter& fighter = match.fighters[player];
            if (command.keys[player] == key && fighter.ep >= command.leastEp) {
                fighter.action = command.action;
            }
        }
    }
}

}  // namespace

void applyKeyCommand(Match& match, std::string_view key) {
    if (const StepKey* step = findStep(key)) {
        takeStep(match, *step);
    } else {
        startAction(match, key);
    }
}

namespace {

// Each side's keys as the gate lists them, checked against the commands above.
constexpr std::string_view player1Keys = "adwsqex";
constexpr std::string_view player2Keys = "4685792";
constexpr std::string_view bothSidesKeys = "adwsqex4685792";
constexpr std::string_view guestKeys = "4685792p";

constexpr bool isKeyOf(Player player, std::string_view key) {
    return (player == Player::One ? player1Keys : player2Keys).find(key) != std::string_view::npos;
}

constexpr bool sideKeysMatchCommands() {
    std::size_t commands = 0;
    for (const StepKey& step : stepKeys) {
        commands += isKeyOf(step.fighter, step.key) ? 1 : 0;
    }
    for (const ActionKeys& action : actionKeys) {
        commands +=
            isKeyOf(Player::One, action.keys[0]) && isKeyOf(Player::Two, action.keys[1]) ? 2 : 0;
    }
    return commands == player1Keys.size() + player2Keys.size() &&
           bothSidesKeys.substr(0, player1Keys.size()) == player1Keys &&
           bothSidesKeys.substr(player1Keys.size()) == player2Keys &&
           guestKeys.starts_with(player2Keys);
}
static_assert(sideKeysMatchCommands());

std::string_view computersKeys(SideHolders sides) {
    const bool first = sides.player1 == Holder::Computer;
    const bool second = sides.player2 == Holder::Computer;
    if (first && second) {
        return bothSidesKeys;
    }
    return first ? player1Keys : second ? player2Keys : std::string_view{};
}

}  // namespace

// The computer's keys are each side's: which side a computer player presses is chosen once,
// where it is put over the platform (and it presses no other), so a bout set up without its
// sides still takes them.
KeyGate boutGate(SideHolders sides) {
    const std::string_view computers = computersKeys(sides);
    const bool guestPlays = sides.player2 == Holder::People;
    return KeyGate{
        .keyboard = {.admits = computers.empty() ? Admits::Anything : Admits::AllBut,
                     .keys = computers},
        .guest = {.admits = guestPlays ? Admits::Only : Admits::Nothing, .keys = guestKeys},
        .computer = {.admits = Admits::Only, .keys = bothSidesKeys},
    };
}

}  // namespace zk
