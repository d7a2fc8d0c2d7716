#include "savegame/saved_game_name.h"

#include <gtest/gtest.h>

#include <string>

#include "console/errors.h"

namespace zk {
namespace {

TEST(SavedGameName, UpperCasesAndAddsTheExtension) {
    struct Case {
        std::string typed;
        std::string fileName;
    };
    const Case cases[] = {
        {"slot1", "SLOT1.ZKF"},
        {"ABCDEFGH", "ABCDEFGH.ZKF"},              // eight characters fit
        {"a b", "A B.ZKF"},                        // a space is no forbidden character
        {"\x84tz", "\x84TZ.ZKF"},                  // only a to z change
        {"games\\old/x", "GAMES\\OLD/X.ZKF"},      // both separators, kept as typed
        {"..\\saves.v2/y", "..\\SAVES.V2/Y.ZKF"},  // dots in directories are no extension
        {"/x", "/X.ZKF"},
        {"c:x", "C:X.ZKF"},  // a drive passes here
        {"C:\\save\\x", "C:\\SAVE\\X.ZKF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(savedGameFileName(c.typed), c.fileName) << c.typed;
    }
}

TEST(SavedGameName, RefusesBadNamesWithCode64) {
    const std::string refused[] = {
        "slot.zkf", "a.",    ".",     "..",      "abcdefghi", "dir\\abcdefghi",
        "dir/",     "dir\\", "c:",    "c:\\",    "ab:c",      "1:x",
        "x:",       "a*",    "a?",    "a\"",     "a+",        "a,",
        "a;",       "a<",    "a=",    "a>",      "a[",        "a]",
        "a|",       "a\x1f", "a\x01", "d[1]\\x", "c:d:x",     std::string("a\0b", 3),
    };
    for (const std::string& typed : refused) {
        try {
            savedGameFileName(typed);
            ADD_FAILURE() << "accepted " << typed;
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.errorCode, 64) << typed;
        }
    }
}

}  // namespace
}  // namespace zk
