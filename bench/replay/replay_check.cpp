// Plays the same scripted sessions on two builds of the game and compares what each wrote:
// the output bytes of its own recording (--record), and the screen after each step as a
// terminal (libvterm) shows it. Each build plays each session twice first, to tell whether
// its bytes depend on timing at all; where they do not, the builds' bytes must match.
//
//   replay_check BEFORE_GAME AFTER_GAME
//   replay_check --show GAME     plays each session once, printing the screen at each step
//
// The exit status is 0 when every session matches.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/asciicast.h"
#include "e2e/pty_session.h"
#include "replay/replay_sessions.h"
#include "support/scratch_directory.h"

namespace zk::replay {

namespace {

using namespace std::chrono_literals;
using e2e::PtySession;
using e2e::VirtualTerminal;

// What a build did in one session.
struct Played {
    std::string stuck;                 // the step whose text never came; empty: none
    std::optional<int> exitStatus;     // nullopt: still running at the end
    std::string bytes;                 // the recording's output events, joined
    std::vector<std::string> screens;  // after each step, then after the end
};

// Text, foreground, background and attributes of every cell, and the terminal's modes.
std::string screenOf(const VirtualTerminal& vt) {
    const int rows = vt.rows();
    const int columns = vt.columns();
    std::string attributes = "\n";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            attributes += vt.reverseAt(row, column) ? (vt.underlineAt(row, column) ? 'b' : 'r')
                                                    : (vt.underlineAt(row, column) ? 'u' : '.');
        }
        attributes += '\n';
    }
    return vt.textBlock(0, 0, rows, columns) + vt.colorBlock(0, 0, rows, columns) +
           vt.backgroundBlock(0, 0, rows, columns) + attributes +
           (vt.altScreen() ? "alternate screen" : "main screen") +
           (vt.cursorVisible() ? ", cursor shown\n" : ", cursor hidden\n");
}

// Reads until the program has written nothing for a quiet spell (at most ten seconds).
void settle(PtySession& game) {
    for (int spell = 0; spell * quietSpell < 10s; ++spell) {
        const std::size_t before = game.output().size();
        game.pump(quietSpell);
        if (game.output().size() == before) {
            return;
        }
    }
}

std::string recordedBytes(const std::filesystem::path& cast) {
    std::ifstream in(cast, std::ios::binary);
    std::string line;
    std::getline(in, line);  // the header, with the time the recording began
    std::string bytes;
    while (std::getline(in, line)) {
        if (const auto event = e2e::parseCastEvent(line); event && event->type == 'o') {
            bytes += event->text;
        }
    }
    return bytes;
}

Played play(const std::string& program, const Session& session, bool show) {
    const std::string game = std::filesystem::absolute(program).string();  // run from dir
    const ScratchDirectory dir("replay");
    const std::filesystem::path cast = dir.path() / "session.cast";
    Played played;
    {
        PtySession pty(game, {.rows = session.rows,
                              .columns = session.columns,
                              .environment = {},
                              .workingDirectory = dir.path().string(),
                              .arguments = {"--record", cast.string()}});
        for (const Step& step : session.steps) {
            if (step.rows != 0) {
                pty.resize(step.rows, step.columns);
            }
            pty.send(step.keys);
            if (!step.until.empty() && !pty.waitForText(step.until, 30s)) {
                played.stuck = step.until;
                if (show) {
                    std::printf("-- stuck:\n%s\n", pty.screenText().c_str());
                }
                break;
            }
            settle(pty);
            played.screens.push_back(screenOf(pty.screen()));
            if (show) {
                std::printf("-- after \"%s\":\n%s\n", step.until.c_str(), pty.screenText().c_str());
            }
        }
        played.exitStatus = pty.waitForExit(played.stuck.empty() ? 30s : 1s);
        played.screens.push_back(screenOf(pty.screen()));
    }
    played.bytes = recordedBytes(cast);
    return played;
}

std::string visible(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0x1b) {
            out += "\\e";
        } else if (u < 0x20) {
            out += "\\x" + std::string(1, "0123456789abcdef"[u >> 4]) + "0123456789abcdef"[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// "same (N bytes)", or where the two first differ.
std::string compareBytes(const std::string& a, const std::string& b) {
    if (a == b) {
        return "same (" + std::to_string(a.size()) + " bytes)";
    }
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    const std::size_t from = at < 16 ? 0 : at - 16;
    return "DIFFER at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " / " +
           std::to_string(b.size()) + ": ..." + visible(a.substr(from, 48)) + " / ..." +
           visible(b.substr(from, 48));
}

// "same N/N", or the first step whose screen differs.
std::string compareScreens(const Played& a, const Played& b) {
    const std::size_t n = std::min(a.screens.size(), b.screens.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a.screens[i] != b.screens[i]) {
            return "DIFFER after step " + std::to_string(i + 1) + " of " + std::to_string(n);
        }
    }
    if (a.screens.size() != b.screens.size()) {
        return "DIFFER in count: " + std::to_string(a.screens.size()) + " / " +
               std::to_string(b.screens.size());
    }
    return "same " + std::to_string(n) + "/" + std::to_string(n);
}

bool completed(const Played& p) {
    return p.stuck.empty() && p.exitStatus == 0;
}

std::string outcome(const Played& p) {
    if (!p.stuck.empty()) {
        return "stuck waiting for \"" + p.stuck + "\"";
    }
    return p.exitStatus ? "exit " + std::to_string(*p.exitStatus) : "still running";
}

// Prints the session's lines; true when the after build matches the before build.
bool compareSession(const Session& s, const std::string& before, const std::string& after) {
    const Played b1 = play(before, s, false);
    const Played b2 = play(before, s, false);
    const Played a1 = play(after, s, false);
    const Played a2 = play(after, s, false);
    std::printf("%s\n", s.name.c_str());
    std::printf("  before, run 1 / run 2: %s, %s; bytes %s\n", outcome(b1).c_str(),
                outcome(b2).c_str(), compareBytes(b1.bytes, b2.bytes).c_str());
    std::printf("  after,  run 1 / run 2: %s, %s; bytes %s\n", outcome(a1).c_str(),
                outcome(a2).c_str(), compareBytes(a1.bytes, a2.bytes).c_str());
    const bool stable = b1.bytes == b2.bytes && a1.bytes == a2.bytes;
    std::printf("  before / after: bytes %s; screens %s%s\n",
                compareBytes(b1.bytes, a1.bytes).c_str(), compareScreens(b1, a1).c_str(),
                stable ? "" : " (bytes vary run to run: the screens decide)");
    const bool screensSame = compareScreens(b1, a1).starts_with("same");
    return completed(b1) && completed(a1) && screensSame && (!stable || b1.bytes == a1.bytes);
}

}  // namespace

}  // namespace zk::replay

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 3) {
        std::fprintf(stderr, "usage: replay_check BEFORE_GAME AFTER_GAME | --show GAME\n");
        return 2;
    }
    const std::vector<zk::replay::Session> sessions = zk::replay::scriptedSessions();
    if (std::string_view(argv[1]) == "--show") {
        for (const zk::replay::Session& s : sessions) {
            std::printf("== %s: %s\n", s.name.c_str(),
                        zk::replay::outcome(zk::replay::play(argv[2], s, true)).c_str());
        }
        return 0;
    }
    int matched = 0;
    for (const zk::replay::Session& s : sessions) {
        matched += zk::replay::compareSession(s, argv[1], argv[2]) ? 1 : 0;
    }
    std::printf("%d of %zu sessions the same before and after\n", matched, sessions.size());
    return matched == static_cast<int>(sessions.size()) ? 0 : 1;
}
