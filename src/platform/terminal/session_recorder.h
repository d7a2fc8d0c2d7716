#pragma once

// A recording of everything the game writes to the terminal, as an asciicast v2 file: a JSON
// header line, then one line [seconds, "o", text] for each write to the terminal, and one
// [seconds, "r", "COLUMNSxROWS"] for each change of its size.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal/recording_writer.h"

namespace zk {

// The start of a UTF-8 character that a write ended in the middle of; the next write's text
// completes it.
struct Utf8Carry {
    unsigned char bytes[3] = {};
    std::size_t length = 0;
};

// The largest escaped text escapeJsonText makes from escapeChunk input bytes.
inline constexpr std::size_t escapeChunk = 512;
inline constexpr std::size_t escapedChunkCapacity = (escapeChunk + 3) * 6;

// Writes into out (escapedChunkCapacity bytes) the body of a JSON string for the carried bytes
// followed by at most escapeChunk bytes of input, and returns its length. Valid UTF-8 passes
// as it is; quote, backslash and control bytes are escaped; each byte that cannot be part of
// a valid character becomes U+FFFD. An unfinished character at the end is carried, or, when
// final, replaced as well. No allocation: a signal handler may call it.
std::size_t escapeJsonText(std::string_view bytes, Utf8Carry& carry, bool final, char* out);

// Writes the file on a thread of its own (RecordingWriter): recording never holds the game.
class SessionRecorder {
public:
    // Creates or truncates the file, without waiting (a pipe nobody reads is refused), and
    // queues the header; null and a one-line reason in error when the file cannot be opened.
    static std::unique_ptr<SessionRecorder> create(const std::string& path, std::string& error);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // One event for bytes just written to the terminal. Async-signal-safe; a call that finds
    // another one under way (a signal handler on another thread) drops its bytes rather than
    // tear that line.
    void record(std::string_view bytes);
    // A resize event [seconds, "r", "COLUMNSxROWS"], for the terminal's new size.
    void recordResize(int columns, int rows);

    // Ends the recording, once the terminal is given back: why it stopped early (it then
    // ends at its last whole event), or empty when it holds the whole session.
    std::string finish();

private:
    SessionRecorder(int fd, std::int64_t startNs);
    void writeEvent(const char* bytes, std::size_t length, bool last);

    std::int64_t startNs_;
    Utf8Carry carry_;
    RecordingWriter writer_;
    std::atomic<bool> busy_{false};
};

}  // namespace zk
