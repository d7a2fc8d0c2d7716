// The command line in a real pseudo-terminal: the options that only print leave the terminal
// as it was, and a recorded session replays to what the player saw.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/asciicast.h"
#include "e2e/pty_session.h"
#include "support/scratch_directory.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

// The modes a new pseudo-terminal starts with, which the session's also start with.
termios freshModes() {
    int master = -1;
    int slave = -1;
    termios modes{};
    // The modes are read through the slave before either end is closed. If openpty fails, the
    // zeroed struct goes back, and the field checks in the caller then compare against zeros.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(slave, &modes);
        close(slave);
        close(master);
    }
    return modes;
}

TEST(OptionsE2e, PrintingOptionsAndErrorsLeaveTheTerminalAlone) {
    const ScratchDirectory dir("options");
    // The pipe lives in a directory of its own, because the test ends by checking that the
    // programs' working directory is still empty.
    const ScratchDirectory pipes("options-pipe");
    const std::string fifo = (pipes.path() / "cast.fifo").string();
    // Nothing opens this pipe for reading, which is the condition the last case needs for its
    // message.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string output;  // what the program prints begins so
    };
    // Expected texts end in "\r\n" since a terminal in its usual modes sends a newline on as both
    // bytes. A case may stop mid-line, as "--colour" does, because only the beginning of the
    // output is compared.
    const std::vector<Case> cases{
        {{"--help"},
         0,
         "usage: zarnkevot [--record FILE] [--computer [1|2]]"
         " [--strength weak|medium|strong|hardest] | --help | --version\r\n"},
        {{"--version"}, 0, "zarnkevot 3.00\r\n"},
        {{"-h"},
         0,
         "usage: zarnkevot [--record FILE] [--computer [1|2]]"
         " [--strength weak|medium|strong|hardest] | --help | --version\r\n"},
        {{"-V"}, 0, "zarnkevot 3.00\r\n"},
        {{"--colour"}, 2, "zarnkevot: unknown option '--colour'; usage: zarnkevot"},
        {{"SAVE1"}, 2, "zarnkevot: unexpected argument 'SAVE1'"},
        {{"--computer", "3"}, 2, "zarnkevot: the computer's side must be 1 or 2, not '3'"},
        {{"--record"}, 2, "zarnkevot: missing file name after '--record'"},
        {{"--record", "no/such/dir/bout.cast"},
         2,
         "zarnkevot: cannot create 'no/such/dir/bout.cast': No such file or directory\r\n"},
        {{"--record", "."}, 2, "zarnkevot: cannot create '.': Is a directory\r\n"},
        {{"--record", fifo},
         2,
         "zarnkevot: cannot record to '" + fifo + "': no program is reading it\r\n"},
    };
    // Taken once from a separate pseudo-terminal that no program has touched, so it serves as the
    // reference for each case.
    const termios before = freshModes();
    for (const Case& c : cases) {
        // The last argument names the case in a failure, so a case needs at least one argument.
        SCOPED_TRACE(c.arguments.back());
        PtySession program(ZK_GAME_PATH, {.rows = 25,
                                          .columns = 80,
                                          .environment = {},
                                          .workingDirectory = dir.path().string(),
                                          .arguments = c.arguments});
        // A timeout gives nullopt, which equals no status, so a hung program stops the test here
        // before its partial output is judged.
        ASSERT_EQ(program.waitForExit(30s), c.status) << program.output();
        const std::string& out = program.output();
        EXPECT_TRUE(out.starts_with(c.output)) << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no escape sequence written";
        if (c.status != 0) {
            // The first newline has to be the last byte, so a second line or any text after the
            // newline fails. The help text has several lines and status 0, hence the condition.
            EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line";
        }
        // The session can still read the modes after the program has ended, so this shows what a
        // shell would get back.
        const termios after = program.terminalModes();
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
    }
    // The relative paths "no/such/dir/bout.cast" and "." were resolved in this directory, so a
    // file or folder created before the refusal would show up here.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file made by a refused command";
}

// Help tells what Ctrl+C really does and where player 2's digits are.
TEST(OptionsE2e, HelpSaysWhatTheKeysDo) {
    PtySession program(ZK_GAME_PATH, {.rows = 25,
                                      .columns = 80,
                                      .environment = {},
                                      .workingDirectory = "",
                                      .arguments = {"--help"}});
    ASSERT_EQ(program.waitForExit(30s), 0);
    const std::string& help = program.output();
    // The line break is part of the searched text, so rewrapping the help breaks this check even
    // if the words stay the same.
    EXPECT_NE(help.find("Ctrl+C ends the game only\r\nwhile a name or file name is typed; at "
                        "the menus and in a bout it does nothing."),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("on the numeric keypad (Num Lock on) or on the\r\ntop row"),
              std::string::npos)
        << help;
}

// Without a terminal to play on the game cannot start: one line, and a failing status.
TEST(OptionsE2e, NoTerminalEndsWithStatusOne) {
    for (const std::string redirect : {"</dev/null", ">/dev/null", "</dev/null >/dev/null"}) {
        SCOPED_TRACE(redirect);
        // With "sh -c", the argument after the script becomes $0, so the game's path needs no
        // quoting inside the script. The exec replaces the shell, so the status waited for is the
        // game's own.
        PtySession program("/bin/sh",
                           {.rows = 25,
                            .columns = 80,
                            .environment = {},
                            .workingDirectory = "",
                            .arguments = {"-c", "exec \"$0\" " + redirect, ZK_GAME_PATH}});
        ASSERT_EQ(program.waitForExit(30s), 1) << program.output();
        // No case redirects standard error, so the message still reaches the terminal and can be
        // compared whole.
        EXPECT_EQ(program.output(), "zarnkevot: standard input and output must be a terminal\r\n");
    }
}

// A reader that never reads: the game plays on all the same, and says once the terminal is
// given back that the recording stopped early; the status stays 0.
TEST(OptionsE2e, ARecordingThatCannotKeepUpNeverHoldsTheGame) {
    const ScratchDirectory dir("record-stalled");
    const std::string fifo = (dir.path() / "cast.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is opened first: without a reader, a non-blocking open for writing fails. It
    // stays open until the test ends, which keeps the pipe's contents and stops writes from
    // failing for want of a reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {  // full before the game starts, as if the reader had stopped long ago
        const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(filler, 0);
        const std::string block(4096, 'f');
        // The loop ends when a non-blocking write finds no room and returns -1. With Linux's usual
        // 64 KiB pipe that is after 16 blocks of 4096 bytes. The bytes remain after the filler is
        // closed.
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
    }
    PtySession game(ZK_GAME_PATH, {.rows = 25,
                                   .columns = 80,
                                   .environment = {},
                                   .workingDirectory = dir.path().string(),
                                   .arguments = {"--record", fifo}});
    ASSERT_TRUE(game.waitForText("GAME MENU", 30s)) << game.screenText();
    game.send(keys::letter('4'));
    ASSERT_TRUE(game.waitForText("GAME  EXIT", 30s)) << game.screenText();
    EXPECT_EQ(game.waitForExit(30s), 0);
    const std::string& out = game.output();
    const std::size_t told = out.rfind("zarnkevot: the recording stopped early (");
    ASSERT_NE(told, std::string::npos) << out;
    // If the sequence that leaves the alternate screen were absent, rfind would give npos, the
    // largest value, and this check would fail as well.
    EXPECT_GT(told, out.rfind("\x1b[?1049l")) << "told after the terminal is given back";
    ::close(reader);
}

// A live session is recorded first; then the file is parsed event by event and fed to a second
// terminal, whose screens and bytes are compared with the live ones.
TEST(OptionsE2e, ARecordedSessionReplaysTheTitleAndTheExitScreen) {
    const ScratchDirectory dir("record");
    const std::filesystem::path cast = dir.path() / "bout.cast";
    PtySession game(ZK_GAME_PATH, {.rows = 25,
                                   .columns = 80,
                                   .environment = {},
                                   .workingDirectory = dir.path().string(),
                                   .arguments = {"--record", cast.string()}});
    ASSERT_TRUE(game.waitForText("Loading...", 20s)) << game.screenText();
    // Wider by four columns: the grid moves two to the right, in the game and in the replay.
    game.resize(25, 84);
    ASSERT_TRUE(game.waitFor(
        [](const VirtualTerminal& vt) {
            // At 84 columns the grid begins at (84 - 40) / 2 = 22, and the title has 10 spaces of
            // its own, which makes 32. At 80 columns it would be 30, so the old frame cannot
            // satisfy the wait.
            return vt.rowText(2).starts_with(std::string(32, ' ') + "Z");
        },
        20s))
        << game.screenText();
    game.send(keys::letter('4'));
    ASSERT_TRUE(game.waitForText("GAME  EXIT", 30s)) << game.screenText();
    ASSERT_EQ(game.waitForExit(30s), 0);

    // Read only after the game has exited, so the recording is complete. The header holds the
    // starting width of 80, not the later 84.
    std::ifstream in(cast);
    std::string header;
    ASSERT_TRUE(std::getline(in, header));
    EXPECT_TRUE(header.starts_with(R"({"version": 2, "width": 80, "height": 25, "timestamp": )"))
        << header;
    VirtualTerminal replay(25, 80);
    std::vector<std::string> sizes;
    std::string replayed;
    bool titleSeen = false;
    bool exitSeen = false;
    double previous = 0;
    for (std::string line; std::getline(in, line);) {
        const std::optional<CastEvent> event = parseCastEvent(line);
        ASSERT_TRUE(event) << line;
        // Times may repeat but not run backwards; starting from 0 also rules out a negative first
        // time.
        EXPECT_GE(event->seconds, previous);
        previous = event->seconds;
        if (event->type == 'r') {
            sizes.push_back(event->text);
            // The text is columns before rows, so stoi reads "84x25" up to the "x" and gives 84.
            // The rows stay 25 throughout this test.
            replay.resize(25, std::stoi(event->text));
            continue;
        }
        ASSERT_EQ(event->type, 'o') << line;
        replayed += event->text;
        replay.feed(event->text);
        // Worked out anew for each output event, as the margin follows the replay's width: 20 at
        // 80 columns, 22 after the resize.
        const std::string left(static_cast<std::size_t>(replay.columns() - 40) / 2, ' ');
        // Both flags stay set once true, because later output draws over the screen that set them.
        titleSeen = titleSeen || (replay.rowText(2) == left + "          Z A R N   K E V O T" &&
                                  replay.rowText(17).ends_with("Loading..."));
        exitSeen = exitSeen || replay.rowText(21) == left + "              GAME  EXIT";
    }
    EXPECT_TRUE(titleSeen);
    EXPECT_TRUE(exitSeen);
    // The starting size is in the header alone, so the one resize gives exactly one event.
    EXPECT_EQ(sizes, std::vector<std::string>{"84x25"});
    EXPECT_FALSE(replay.altScreen()) << "the recording ends with the terminal given back";
    EXPECT_EQ(replayed, game.output()) << "every byte the terminal got, and only those";
}

}  // namespace
}  // namespace zk::e2e
