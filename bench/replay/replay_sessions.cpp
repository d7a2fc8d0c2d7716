/*
 * Scripts the sessions that replay_check plays on both builds. A step gives the keys to send and
 * the text to wait for, and may first resize the terminal; empty text means waiting only until the
 * output falls quiet. Each script must end with the program exiting with status 0, or the session
 * does not count as matched.
 */
#include "replay/replay_sessions.h"

namespace zk::replay {

namespace {

constexpr const char* left = "\x1b[D";
constexpr const char* down = "\x1b[B";
constexpr const char* pageDown = "\x1b[6~";
constexpr const char* pageUp = "\x1b[5~";

// 30 rows: the help screen shows whole.
Session menusAndHelp() {
    return {"title, main menu, help and exit",
            30,
            80,
            {{"", "GAME MENU"}, {"3", "HELP FOR THE GAME:"}, {"x", "3.HELP"}, {"4", "GAME  EXIT"}}};
}

// 24 rows: the help screen is taller and scrolls.
Session helpScrolled() {
    // With 23 of 28 rows showing, the last top row is 28 - 23 + 1 = 6, so page down from row 2
    // stops there.
    return {"help scrolled in 80 x 24",
            24,
            80,
            {{"", "GAME MENU"},
             {"3", "Rows 1 to 23 of 28"},
             {down, "Rows 2 to 24 of 28"},
             {pageDown, "Rows 6 to 28 of 28"},
             {pageUp, "Rows 1 to 23 of 28"},
             {"x", "3.HELP"},
             {"4", "GAME  EXIT"}}};
}

// The save must come before the load, which reads the same slot1 in the run's own scratch
// directory.
Session boutWithSaveAndLoad() {
    return {"player entry, a bout, pause menu, save, load, help",
            30,
            80,
            {{"", "GAME MENU"},
             {"1", "ENTER PERSON 1 NAME:"},
             {"ALICE", ""},
             {std::string(left) + left, ""},
             {"\r", "ENTER PERSON 2 NAME:"},
             {"BOB\r", "(Y/N):"},
             {"Y\r", "Press 'P'"},
             // Steps, jumps and a punch out of reach on each side: nothing is drawn at random.
             {"d", ""},
             {"4", ""},
             {"w", ""},
             {"8", ""},
             {"s", ""},
             {"5", ""},
             {"p", "7.EXIT"},
             {"5", "FILE NAME:"},
             {"slot1\r", "Saving is ready!"},
             {"", "Press 'P'"},
             {"p", "7.EXIT"},
             {"4", "SLOT1"},
             {"slot1\r", "Loading is ready!"},
             {"", "Press 'P'"},
             {"p", "7.EXIT"},
             {"6", "HELP FOR THE GAME:"},
             {"x", "EP: 100"},  // the bout puts back its rows that change
             {"a", ""},
             {"p", "7.EXIT"},
             {"7", ""}}};
}

Session errorScreen() {
    // The scratch directory has no nodir, which makes the load fail.
    return {"a load from a missing directory: the error screen",
            25,
            80,
            {{"", "GAME MENU"}, {"2", "FILE NAME:"}, {"nodir/slot1\r", "ERROR CODE"}, {"x", ""}}};
}

Session tooSmall() {
    // The second step sends no keys: growing from 20 x 60 to 25 x 80 must bring up the menu by
    // itself.
    return {"a terminal too small, then made larger",
            20,
            60,
            {{"", "Please make"}, {"", "GAME MENU", 25, 80}, {"4", "GAME  EXIT"}}};
}

}  // namespace

std::vector<Session> scriptedSessions() {
    return {menusAndHelp(), helpScrolled(), boutWithSaveAndLoad(), errorScreen(), tooSmall()};
}

}  // namespace zk::replay
