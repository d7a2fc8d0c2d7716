/*
 * Checks how single keys reach the game: pollKey returns at once, with "" for no key, while
 * waitKey blocks until it has a character. Both first present what was printed since the last
 * image. The scripted platform queues keys ahead or delivers them at a chosen poll or wait, and
 * counts the calls.
 */
#include <string>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/text_screen.h"
#include "support/screen_dump.h"
#include "support/scripted_platform.h"

namespace zk {
namespace {

using namespace std::string_literals;

struct KeyboardTest : ::testing::Test {
    ScriptedPlatform platform;
    Console console{platform};
};

TEST_F(KeyboardTest, PollKeyGivesKeyTextsInOrderAndDropsUnknownKeys) {
    EXPECT_EQ(pollKey(console), "");
    platform.press("aB");
    platform.pressKey(key::up);
    platform.pressKey(Key{0, 74});  // keypad "-" without Num Lock: not a key the game knows
    platform.pressKey(key::f(12));
    platform.pressKey(Key{0, 16});  // Alt+Q
    // An unknown key uses up its poll and reads as "", just like an empty queue, so the six keys
    // need six polls. With the empty poll before and after them that makes 8.
    const std::string expected[] = {"a", "B", "\0H"s, "", "\0\x86"s, "\0\x10"s, ""};
    for (const std::string& text : expected) {
        EXPECT_EQ(pollKey(console), text);
    }
    EXPECT_EQ(platform.polls(), 8u);
}

TEST_F(KeyboardTest, WaitKeyGivesOneCharacterAndSkipsUnknownKeys) {
    platform.pressKey(Key{0, 200});
    platform.pressKey(key::up);
    // Up's text is two characters, "\0H", but waitKey gives the first and drops the rest: the next
    // call returns "z", not "H".
    EXPECT_EQ(waitKey(console), "\0"s);
    EXPECT_EQ(platform.waits(), 0);
    platform.pressAtWait("z");
    EXPECT_EQ(waitKey(console), "z");
    EXPECT_EQ(platform.waits(), 1);
    EXPECT_THROW(waitKey(console), ScriptEnded);
    platform.closeInputAtEnd();
    EXPECT_THROW(waitKey(console), InputClosed);  // the terminal went away: passed on
}

TEST_F(KeyboardTest, KeysArriveAtTheChosenPoll) {
    platform.pressAtPoll(3, "x");
    EXPECT_EQ(pollKey(console), "");
    EXPECT_EQ(pollKey(console), "");
    EXPECT_EQ(pollKey(console), "x");
    EXPECT_EQ(pollKey(console), "");
}

TEST_F(KeyboardTest, WaitsAndPollsShowWhatWasPrinted) {
    setScreenMode(console, ScreenMode::GameMode);
    printItem(console, "shown", Separator::Semicolon);
    pollKey(console);
    ASSERT_TRUE(platform.lastPresented());
    EXPECT_EQ(screenDump(*platform.lastPresented()), "\nshown\n");
    printItem(console, " too", Separator::Semicolon);
    // The key is already queued, so this shows that waitKey presents even when it need not wait.
    platform.press("k");
    waitKey(console);
    EXPECT_EQ(screenDump(*platform.lastPresented()), "\nshown too\n");
    EXPECT_EQ(platform.presents(), 2);
}

}  // namespace
}  // namespace zk
