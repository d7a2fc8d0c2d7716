#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fight/key_commands.h"

namespace zk {
namespace {

struct KeyCase {
    std::string_view key;
    int16_t column1, column2, ep1, ep2;  // before
    int16_t wantColumn1, wantColumn2;
    Action wantAction1, wantAction2;
};

// Each case starts with both fighters idle; "before" columns and EPs as given.
const KeyCase keyCases[] = {
    // Steps and their limits: player 1 not left of 4, player 2 not right of 36, 3 apart.
    {"a", 5, 30, 100, 100, 4, 30, Action::None, Action::None},
    {"a", 4, 30, 100, 100, 4, 30, Action::None, Action::None},
    {"d", 5, 9, 100, 100, 6, 9, Action::None, Action::None},
    {"d", 6, 9, 100, 100, 6, 9, Action::None, Action::None},
    {"4", 5, 9, 100, 100, 5, 8, Action::None, Action::None},
    {"4", 5, 8, 100, 100, 5, 8, Action::None, Action::None},
    {"6", 5, 35, 100, 100, 5, 36, Action::None, Action::None},
    {"6", 5, 36, 100, 100, 5, 36, Action::None, Action::None},
    // Actions with their EP thresholds.
    {"w", 5, 30, 0, 0, 5, 30, Action::Jump, Action::None},
    {"8", 5, 30, 0, 0, 5, 30, Action::None, Action::Jump},
    {"s", 5, 30, 0, 0, 5, 30, Action::Quan, Action::None},
    {"5", 5, 30, 0, 0, 5, 30, Action::None, Action::Quan},
    {"q", 5, 30, 9, 100, 5, 30, Action::None, Action::None},
    {"q", 5, 30, 10, 0, 5, 30, Action::Jian, Action::None},
    {"e", 5, 30, 9, 100, 5, 30, Action::None, Action::None},
    {"e", 5, 30, 10, 0, 5, 30, Action::Dao, Action::None},
    {"x", 5, 30, 39, 100, 5, 30, Action::None, Action::None},
    {"x", 5, 30, 40, 0, 5, 30, Action::DaJue, Action::None},
    {"7", 5, 30, 100, 9, 5, 30, Action::None, Action::None},
    {"7", 5, 30, 0, 10, 5, 30, Action::None, Action::Jian},
    {"9", 5, 30, 100, 9, 5, 30, Action::None, Action::None},
    {"9", 5, 30, 0, 10, 5, 30, Action::None, Action::Dao},
    {"2", 5, 30, 100, 39, 5, 30, Action::None, Action::None},
    {"2", 5, 30, 0, 40, 5, 30, Action::None, Action::DaJue},
    // No command: upper case (the frame loop lowers it first), "p", extended keys, others.
    {"S", 5, 30, 100, 100, 5, 30, Action::None, Action::None},
    {"p", 5, 30, 100, 100, 5, 30, Action::None, Action::None},
    {std::string_view("\0K", 2), 5, 30, 100, 100, 5, 30, Action::None, Action::None},
    {"1", 5, 30, 100, 100, 5, 30, Action::None, Action::None},
    {"", 5, 30, 100, 100, 5, 30, Action::None, Action::None},
};

TEST(KeyCommands, StepsAndActionsFollowTheirConditions) {
    for (const KeyCase& c : keyCases) {
        Match match;
        match.fighters[0] = Fighter{"A", 300, c.ep1, c.column1, Action::None, 0};
        match.fighters[1] = Fighter{"B", 300, c.ep2, c.column2, Action::None, 0};
        applyKeyCommand(match, c.key);
        SCOPED_TRACE("key '" + std::string(c.key) + "' columns " + std::to_string(c.column1) + "," +
                     std::to_string(c.column2));
        EXPECT_EQ(match.fighters[0].column, c.wantColumn1);
        EXPECT_EQ(match.fighters[1].column, c.wantColumn2);
        EXPECT_EQ(match.fighters[0].action, c.wantAction1);
        EXPECT_EQ(match.fighters[1].action, c.wantAction2);
        EXPECT_EQ(match.fighters[0].ep, c.ep1);
        EXPECT_EQ(match.fighters[1].ep, c.ep2);
    }
}

// A new action replaces the one in progress, the same move too, and the counter goes on; a
// step during an action touches neither.
TEST(KeyCommands, ReplaceTheActionButNeverTheCounter) {
    Match match;
    match.fighters[0] = Fighter{"A", 300, 100, 10, Action::Jian, 3};
    match.fighters[1] = Fighter{"B", 300, 100, 30, Action::Quan, 2};
    applyKeyCommand(match, "e");
    applyKeyCommand(match, "5");
    applyKeyCommand(match, "d");
    EXPECT_EQ(match.fighters[0].action, Action::Dao);
    EXPECT_EQ(match.fighters[0].frameCounter, 3);
    EXPECT_EQ(match.fighters[0].column, 11);
    EXPECT_EQ(match.fighters[1].action, Action::Quan);
    EXPECT_EQ(match.fighters[1].frameCounter, 2);
}

}  // namespace
}  // namespace zk
