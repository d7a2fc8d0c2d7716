#include "platform/terminal/session_recorder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace zk {
namespace {

// The JSON text of writes fed one after another, then the end of the recording.
std::string escapeWrites(const std::vector<std::string>& writes) {
    Utf8Carry carry;
    std::string out;
    char buffer[escapedChunkCapacity];
    for (const std::string& w : writes) {
        std::string_view rest = w;
        do {
            const std::string_view piece = rest.substr(0, escapeChunk);
            rest.remove_prefix(piece.size());
            out.append(buffer, escapeJsonText(piece, carry, false, buffer));
        } while (!rest.empty());
        out += '|';  // where one event's text ends
    }
    out.append(buffer, escapeJsonText({}, carry, true, buffer));
    return out;
}

TEST(SessionRecorder, EscapesTerminalBytesAsJsonText) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::vector<std::string> writes;
        std::string json;
    };
    const std::vector<Case> cases{
        {{"GAME  EXIT"}, "GAME  EXIT|"},
        {{"\"\\/"}, "\\\"\\\\/|"},
        {{"\x1b[?1049h\r\n\a\t\b\f"}, "\\u001b[?1049h\\r\\n\\u0007\\t\\b\\f|"},
        {{std::string("\0\x1f\x7f", 3)}, "\\u0000\\u001f\\u007f|"},
        // Code page 437 glyphs as the renderer writes them: a face, a full block, a house.
        {{"\u263A\u2588\u2302 \U0001F600"}, "\u263A\u2588\u2302 \U0001F600|"},
        // A character split between two writes goes whole into the second event.
        {{"a\xE2\x96", "\x88z"}, "a|\u2588z|"},
        {{"\xF0\x9F", "\x98", "\x80"}, "||\U0001F600|"},
        // Bytes that are no character: one U+FFFD for each broken start, the rest read on.
        {{"\x80x\xFF"}, fffd + "x" + fffd + "|"},
        {{"\xE2\x96x"}, fffd + "x|"},
        {{"\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"},
         fffd + fffd + fffd + fffd + fffd + fffd + fffd + fffd + fffd + "|"},
        // An unfinished character at the end of the recording.
        {{"ok\xE2\x96"}, "ok|" + fffd},
        // Longer than one chunk, split inside a character.
        {{std::string(511, 'x') + "\u2588"}, std::string(511, 'x') + "\u2588|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeWrites(c.writes), c.json) << ::testing::PrintToString(c.writes);
    }
}

TEST(SessionRecorder, WritesAHeaderAndOneEventPerWriteOrResize) {
    const ScratchDirectory scratch("recorder");
    const std::filesystem::path& dir = scratch.path();
    const auto path = dir / "bout.cast";
    {
        std::ofstream(path) << "an older file, replaced\n";
        std::string error;
        auto recorder = SessionRecorder::create(path.string(), error);
        ASSERT_TRUE(recorder) << error;
        recorder->record("\x1b[?1049h");
        recorder->record("Z A R N \"\xE2\x96");
        recorder->recordResize(100, 30);
        recorder->record("\x88\"");
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 5u);
    const std::string& header = lines[0];
    EXPECT_TRUE(header.starts_with("{\"version\": 2, \"width\": ")) << header;
    EXPECT_NE(header.find(", \"height\": "), std::string::npos) << header;
    EXPECT_NE(header.find(", \"timestamp\": "), std::string::npos) << header;
    EXPECT_TRUE(header.ends_with("}")) << header;
    // Each event: [seconds to the microsecond, "type", "text"].
    const std::vector<std::string> events{R"(, "o", "\u001b[?1049h"])", R"(, "o", "Z A R N \""])",
                                          R"(, "r", "100x30"])", ", \"o\", \"\u2588\\\"\"]"};
    double previous = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string& line = lines[i + 1];
        const std::size_t comma = line.find(',');
        ASSERT_NE(comma, std::string::npos) << line;
        const std::string seconds = line.substr(1, comma - 1);
        EXPECT_TRUE(line.starts_with("[")) << line;
        EXPECT_EQ(seconds.find_first_not_of("0123456789."), std::string::npos) << line;
        EXPECT_EQ(seconds.find('.'), seconds.size() - 7) << line;
        EXPECT_EQ(line.substr(comma), events[i]);
        EXPECT_GE(std::stod(seconds), previous);
        previous = std::stod(seconds);
    }

    std::string error;
    EXPECT_FALSE(SessionRecorder::create((dir / "missing" / "x.cast").string(), error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Runs body in a child process that an alarm ends after seconds: a recorder that holds the
// game fails the test instead of hanging it. The child's exit status, or -1 when it was killed.
int inChildWithin(int seconds, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(static_cast<unsigned>(seconds));
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every line whole: the header, then events "[seconds, "o", "text"]".
bool allLinesWhole(const std::string& bytes) {
    if (bytes.empty() || bytes.back() != '\n') {
        return false;
    }
    std::istringstream in(bytes);
    std::string line;
    std::getline(in, line);
    if (!line.starts_with("{\"version\": 2") || !line.ends_with("}")) {
        return false;
    }
    while (std::getline(in, line)) {
        if (!line.starts_with("[") || !line.ends_with("\"]")) {
            return false;
        }
    }
    return true;
}

// A pipe nobody reads is refused at once, and one whose reader stops reading never holds the
// writes: the recording ends at its last whole event and says why.
TEST(SessionRecorder, APipeNeverHoldsTheGame) {
    const ScratchDirectory scratch("recorder-pipe");
    const std::string fifo = (scratch.path() / "cast.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(inChildWithin(10,
                            [&fifo] {
                                std::string error;
                                const bool refused = !SessionRecorder::create(fifo, error);
                                return refused && error == "zarnkevot: cannot record to '" + fifo +
                                                               "': no program is reading it"
                                           ? 0
                                           : 1;
                            }),
              0);

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(inChildWithin(20,
                            [&fifo] {
                                std::string error;
                                auto recorder = SessionRecorder::create(fifo, error);
                                if (!recorder) {
                                    return 1;
                                }
                                const std::string frame(1000, 'x');
                                for (int i = 0; i < 20000; ++i) {  // far more than pipe and queue
                                    recorder->record(frame);
                                }
                                return recorder->finish().find("did not keep up") !=
                                               std::string::npos
                                           ? 0
                                           : 2;
                            }),
              0);
    std::string got;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(reader);
    EXPECT_GT(got.size(), 1000u);
    EXPECT_TRUE(allLinesWhole(got));
}

// A file that cannot grow (a full disk, here a file size limit) keeps its whole events only,
// and the recorder says why it stopped.
TEST(SessionRecorder, AFullFileEndsAtTheLastWholeEvent) {
    const ScratchDirectory scratch("recorder-full");
    const std::string path = (scratch.path() / "bout.cast").string();
    constexpr rlim_t limit = 100000;
    EXPECT_EQ(inChildWithin(20,
                            [&path] {
                                ::signal(SIGXFSZ, SIG_IGN);
                                const rlimit small{limit, limit};
                                std::string error;
                                auto recorder = SessionRecorder::create(path, error);
                                if (!recorder || ::setrlimit(RLIMIT_FSIZE, &small) != 0) {
                                    return 1;
                                }
                                const std::string frame(333, 'y');
                                for (int i = 0; i < 1000; ++i) {
                                    recorder->record(frame);
                                    ::usleep(100);  // the disk fills while the game goes on
                                }
                                return recorder->finish() == std::strerror(EFBIG) ? 0 : 2;
                            }),
              0);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_GT(bytes.size(), 90000u);
    EXPECT_LE(bytes.size(), limit);
    EXPECT_TRUE(allLinesWhole(bytes));
}

}  // namespace
}  // namespace zk
