// Long play from the program entry on: ten thousand bouts through "2.AGAIN" and a thousand new
// games, every key chosen from what the screen shows, as a player would. The stack depth and
// the memory must stay where the first bouts left them; the figures are printed.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "screens/screen_loop.h"
#include "support/saved_game_directory.h"
#include "support/screen_dump.h"
#include "support/scripted_platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZK_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_SOAK_ASAN 1
#endif
#endif

#ifdef ZK_SOAK_ASAN
// From the sanitizer runtime; g++ ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zk {
namespace {

constexpr int againChoices = 10000;
constexpr int newGameChoices = 1000;
// Every bout ends on the result screen: the first game's, and one per choice of either.
constexpr int boutsInAll = 1 + againChoices + newGameChoices;
// Every eleventh result screen starts a new game, so the new games are spread over the run.
constexpr int resultsPerNewGame = 11;
constexpr int savingBouts = 20;    // one bout in so many saves the game and loads it back
constexpr int longestBout = 1000;  // keys; a bout that needs more never ends

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Bytes handed out by malloc and not yet freed. AddressSanitizer keeps freed blocks in its
// quarantine, so its RSS grows regardless; its own count leaves them out.
std::size_t heapInUse() {
#ifdef ZK_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// One fighter's keys: the special move, a step towards the other, the punch.
struct Hands {
    const char* daJue;
    const char* step;
    const char* punch;
};
constexpr Hands player1Hands{"x", "d", "s"};
constexpr Hands player2Hands{"2", "4", "5"};

// The stack depth below `top` of every wait, kept for a stretch of the run.
struct DepthRange {
    std::uintptr_t least = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t most = 0;

    void note(std::uintptr_t depth) {
        least = std::min(least, depth);
        most = std::max(most, depth);
    }
};

// Plays the game: at every wait for a key with nothing left to read, looks at the screen
// shown and presses what a player would press there.
class SoakPlayer : public ScriptedPlatform {
public:
    explicit SoakPlayer(std::uintptr_t top) : top_(top) {}

    void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) override {
        noteDepth(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
        if (deadlineTick == noDeadline && keyQueue().keyDowns() == seenKeyDowns) {
            press(nextKeys());
        }
        ScriptedPlatform::waitForEvent(seenKeyDowns, deadlineTick);
    }

    int results = 0;
    int agains = 0;
    int newGames = 0;  // from the result screen
    int bouts = 0;
    int saves = 0;
    int loads = 0;
    DepthRange all;
    DepthRange early;  // the first hundred bouts
    DepthRange late;   // the last hundred
    // Sampled on the hundredth result screen and on the last one, with the game in full swing.
    long residentAtWarmth = 0;
    std::size_t heapAtWarmth = 0;
    long residentAtEnd = 0;
    std::size_t heapAtEnd = 0;

private:
    // A row of the image last shown, which is what a player sees, trailing blanks removed.
    std::string row(int number) const {
        const PresentedImage& image = *lastPresented();
        std::string text;
        for (int c = 0; c < image.width; ++c) {
            const Cell& cell =
                image.cells[static_cast<std::size_t>((number - 1) * image.width + c)];
            text += cell.blank ? ' ' : static_cast<char>(cell.ch);
        }
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    bool showsRow(const std::string& text) const {
        for (int r = 1; r <= lastPresented()->height; ++r) {
            if (row(r) == text) {
                return true;
            }
        }
        return false;
    }

    void noteDepth(std::uintptr_t frame) {
        const std::uintptr_t depth = top_ - frame;
        all.note(depth);
        if (bouts <= 100) {
            early.note(depth);
        } else if (bouts > boutsInAll - 100) {
            late.note(depth);
        }
    }

    [[noreturn]] void lost(const std::string& why) const {
        throw std::runtime_error(why + " after " + std::to_string(bouts) + " bouts:" +
                                 (lastPresented() ? screenDump(*lastPresented()) : "(nothing)"));
    }

    std::string nextKeys() {
        if (!lastPresented()) {
            lost("a wait before anything was shown");
        }
        // Only a bout has the status block's HP line on row 4 (the most frequent case). After
        // "1.CONTINUE" its frames draw over what is left of the pause menu.
        const std::string fourth = row(4);
        if (fourth.rfind("  HP:", 0) == 0) {
            return boutKey();
        }
        const std::string second = row(2);
        if (second == "           GAME MENU") {
            if (mainMenuSeen_) {
                lost("the main menu again");
            }
            mainMenuSeen_ = true;
            return "1";
        }
        if (second == "        ZARN KEVOT 2011 Competition") {
            return playerEntry();
        }
        if (second == "1.CONTINUE") {
            return pauseChoice();
        }
        if (fourth == " SAVE GAME....." || fourth == "LOADING GAME.....") {
            return "soak\r";
        }
        if (showsRow("2.AGAIN")) {
            return resultChoice();
        }
        lost("a screen the soak does not know");
    }

    // Names of a few lengths, one over 17 characters so that the later rows move down; one
    // game in a hundred is refused once with "n" and typed again.
    std::string playerEntry() {
        const int game = newGames;
        std::string second = "BOB" + std::to_string(game);
        if (game % 10 == 3) {
            second += " THE LONG-NAMED";
        }
        std::string answer = "Y";
        if (game % 100 == 50 && refusedGame_ != game) {
            refusedGame_ = game;
            answer = "n";
        }
        boutKeys_ = 0;
        return "ANN" + std::to_string(game) + "\r" + second + "\r" + answer + "\r";
    }

    // Fought by one side only, by turns: two DA JUE from afar, a pause (in one bout of
    // twenty a save and a load of the game as it stands), the walk into reach, then punches,
    // each followed by a DA JUE that goes off whenever the EP allow it.
    std::string boutKey() {
        if (boutKeys_ == 0) {
            ++bouts;
            const bool withFiles = bouts % savingBouts == savingBouts / 2;
            pauseChoices_ = withFiles ? "54" : (bouts % 2 == 0 ? "1" : "3");
            pauses_ = static_cast<int>(pauseChoices_.size());
        }
        if (boutKeys_ > longestBout) {
            lost("a bout that does not end");
        }
        const Hands& hands = bouts % 2 == 0 ? player1Hands : player2Hands;
        const int n = boutKeys_++;
        if (n < 2) {
            return hands.daJue;
        }
        if (n < 2 + pauses_) {
            return "p";
        }
        if (n < 2 + pauses_ + 20) {
            return hands.step;
        }
        return (n - 2 - pauses_ - 20) % 2 == 0 ? hands.punch : hands.daJue;
    }

    std::string pauseChoice() {
        if (pauseChoices_.empty()) {
            lost("a pause the soak did not ask for");
        }
        const std::string choice = pauseChoices_.substr(0, 1);
        pauseChoices_.erase(0, 1);
        if (choice == "5") {
            ++saves;
        } else if (choice == "4") {
            ++loads;
        }
        return choice;
    }

    // "2.AGAIN" mostly, "1.NEW GAME" every eleventh time, a stray key now and then (the text
    // is drawn again), "4.EXIT" at the very end.
    std::string resultChoice() {
        if (results == 100) {
            residentAtWarmth = peakResidentKiB();
            heapAtWarmth = heapInUse();
        }
        if (results % 97 == 5 && strayAt_ != results) {
            strayAt_ = results;
            return "z";
        }
        const int index = results++;
        boutKeys_ = 0;
        if (index == boutsInAll - 1) {
            residentAtEnd = peakResidentKiB();
            heapAtEnd = heapInUse();
            return "4";
        }
        if (index % resultsPerNewGame == resultsPerNewGame - 1) {
            ++newGames;
            return "1";
        }
        ++agains;
        return "2";
    }

    std::uintptr_t top_;
    bool mainMenuSeen_ = false;
    int boutKeys_ = 0;
    std::string pauseChoices_;  // what the pause menus of this bout are still answered with
    int pauses_ = 0;            // how many pauses this bout has
    int refusedGame_ = -1;
    int strayAt_ = -1;
};

// Saved games go to a scratch directory of their own.
using Soak = test::SavedGameDirectory;

TEST_F(Soak, TenThousandBoutsAndAThousandNewGames) {
    const long residentBefore = peakResidentKiB();
    const int descriptorsBefore = test::openDescriptorCount();
    // On the heap, so that the depths measured are the game's frames only, not the player's
    // key ring.
    const auto owned =
        std::make_unique<SoakPlayer>(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
    SoakPlayer& player = *owned;
    // One clock step of a second: the speed test counts five reads, so a frame polls five
    // times and every delay is a few iterations. The run passes midnight on the way.
    player.setClockStep(100);
    player.setTimeOfDay(22, 0, 0, 0);

    ProgramEnd end{};
    try {
        end = runProgram(player);
    } catch (const std::runtime_error& lost) {
        FAIL() << lost.what();
    }
    EXPECT_EQ(end, ProgramEnd::Finished);
    EXPECT_EQ(player.agains, againChoices);
    EXPECT_EQ(player.newGames, newGameChoices);
    EXPECT_EQ(player.results, boutsInAll);
    EXPECT_EQ(player.bouts, boutsInAll);
    EXPECT_EQ(player.saves, boutsInAll / savingBouts);
    EXPECT_EQ(player.loads, player.saves);
    // Every save and load closed what it opened, and the last save is whole.
    EXPECT_EQ(test::openDescriptorCount(), descriptorsBefore);
    const test::Tree files = test::currentTree();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first, "SOAK.ZKF");
    EXPECT_EQ(files.begin()->second.bytes.size(), 1026u);
    // Screens hand over through the screen loop, so the last bouts wait no deeper than the
    // first ones did.
    EXPECT_LE(player.late.most, player.early.most);
    // Nothing piles up from bout to bout.
    EXPECT_LE(player.heapAtEnd, player.heapAtWarmth + 64 * 1024);

    std::printf(
        "soak: %d bouts through 2.AGAIN, %d new games (%d bouts in all), peak RSS start %ld KiB "
        "end %ld KiB, stack depth min %zu max %zu bytes\n",
        player.agains, player.newGames, player.bouts, player.residentAtWarmth, player.residentAtEnd,
        static_cast<std::size_t>(player.all.least), static_cast<std::size_t>(player.all.most));
    std::printf(
        "soak: peak RSS %ld KiB before the game; stack depth max %zu bytes in the first "
        "100 bouts, %zu in the last 100\n",
        residentBefore, static_cast<std::size_t>(player.early.most),
        static_cast<std::size_t>(player.late.most));
    std::printf("soak: heap in use %zu bytes after 100 bouts, %zu at the end\n",
                player.heapAtWarmth, player.heapAtEnd);
#ifdef ZK_SOAK_ASAN
    std::printf(
        "soak: under AddressSanitizer freed blocks wait in its quarantine, so RSS grows;"
        " the heap in use is the figure to read\n");
#endif
    std::printf("soak: %d saves and %d loads; %llu polls, %d waits, %d clock reads\n", player.saves,
                player.loads, static_cast<unsigned long long>(player.polls()), player.waits(),
                player.clockReads());
}

}  // namespace
}  // namespace zk
