#include "platform/terminal/session_recorder.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace zk {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

std::size_t escapeAscii(unsigned char c, char* out) {
    switch (c) {
        case '"':
            std::memcpy(out, "\\\"", 2);
            return 2;
        case '\\':
            std::memcpy(out, "\\\\", 2);
            return 2;
        case '\n':
            std::memcpy(out, "\\n", 2);
            return 2;
        case '\r':
            std::memcpy(out, "\\r", 2);
            return 2;
        case '\t':
            std::memcpy(out, "\\t", 2);
            return 2;
        case '\b':
            std::memcpy(out, "\\b", 2);
            return 2;
        case '\f':
            std::memcpy(out, "\\f", 2);
            return 2;
        default:
            break;
    }
    if (c < 0x20 || c == 0x7f) {
        std::memcpy(out, "\\u00", 4);
        out[4] = hexDigits[c >> 4];
        out[5] = hexDigits[c & 15];
        return 6;
    }
    out[0] = static_cast<char>(c);
    return 1;
}

// The continuation bytes a lead byte needs, and the range its first one must fall in (which
// rules out overlong forms, surrogates and code points past U+10FFFF); 0 for no lead byte.
int continuationsFor(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        return 1;
    }
    if (lead >= 0xe0 && lead <= 0xef) {
        if (lead == 0xe0) {
            low = 0xa0;
        } else if (lead == 0xed) {
            high = 0x9f;
        }
        return 2;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        if (lead == 0xf0) {
            low = 0x90;
        } else if (lead == 0xf4) {
            high = 0x8f;
        }
        return 3;
    }
    return 0;
}

// Room for every event of a long session between two turns of the writer, and then some.
constexpr std::size_t queueCapacity = std::size_t{4} << 20;

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// "[seconds, "TYPE", " with the seconds to the microsecond, without printf (not signal-safe).
std::size_t eventStart(std::int64_t elapsedNs, char* out, char type = 'o') {
    std::int64_t micros = elapsedNs < 0 ? 0 : elapsedNs / 1000;
    char digits[24];
    std::size_t count = 0;
    for (int i = 0; i < 6 || micros > 0 || count < 7; ++i) {
        digits[count++] = static_cast<char>('0' + micros % 10);
        micros /= 10;
    }
    std::size_t length = 0;
    out[length++] = '[';
    while (count > 0) {
        out[length++] = digits[--count];
        if (count == 6) {
            out[length++] = '.';
        }
    }
    std::memcpy(out + length, ", \"o\", \"", 8);
    out[length + 3] = type;
    return length + 8;
}

}  // namespace

std::size_t escapeJsonText(std::string_view bytes, Utf8Carry& carry, bool final, char* out) {
    unsigned char in[escapeChunk + 3];
    std::size_t n = carry.length;
    std::memcpy(in, carry.bytes, carry.length);
    const std::size_t taken = bytes.size() < escapeChunk ? bytes.size() : escapeChunk;
    if (taken > 0) {  // an empty view may hold no pointer at all, which memcpy must not get
        std::memcpy(in + n, bytes.data(), taken);
    }
    n += taken;
    carry.length = 0;

    std::size_t length = 0;
    std::size_t i = 0;
    while (i < n) {
        if (in[i] < 0x80) {
            length += escapeAscii(in[i++], out + length);
            continue;
        }
        unsigned char low = 0;
        unsigned char high = 0;
        const int need = continuationsFor(in[i], low, high);
        std::size_t j = i + 1;
        bool whole = need > 0;
        for (int k = 0; whole && k < need; ++k, ++j) {
            if (j == n) {
                if (!final) {  // the rest of this character comes with the next write
                    carry.length = n - i;
                    std::memcpy(carry.bytes, in + i, carry.length);
                    return length;
                }
                whole = false;
            } else if (in[j] < (k == 0 ? low : 0x80) || in[j] > (k == 0 ? high : 0xbf)) {
                whole = false;
            }
        }
        if (!whole) {
            // One U+FFFD for the longest start of a character, then go on at the byte that
            // broke it, as the usual UTF-8 decoders do.
            std::memcpy(out + length, replacement, 3);
            length += 3;
            i = need > 0 ? j - 1 : i + 1;
            continue;
        }
        std::memcpy(out + length, in + i, j - i);
        length += j - i;
        i = j;
    }
    return length;
}

std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::string& path,
                                                         std::string& error) {
    // The path is the player's own, opened with the player's rights, as a shell redirection
    // would open it: an existing file is replaced.
    // Without waiting: a pipe with no reader yet would hold the game before its first screen.
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0 && errno == ENXIO) {
        error = "zarnkevot: cannot record to '" + path + "': no program is reading it";
        return nullptr;
    }
    if (fd < 0) {
        error = "zarnkevot: cannot create '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        size.ws_col = 80;
        size.ws_row = 24;
    }
    std::string header = "{\"version\": 2, \"width\": " + std::to_string(size.ws_col) +
                         ", \"height\": " + std::to_string(size.ws_row) +
                         ", \"timestamp\": " + std::to_string(std::time(nullptr)) +
                         ", \"title\": \"ZARN KEVOT 2011\"";
    if (const char* term = std::getenv("TERM")) {
        header += ", \"env\": {\"TERM\": \"";
        std::string_view rest = term;
        Utf8Carry carry;
        char escaped[escapedChunkCapacity];
        do {
            const std::string_view piece = rest.substr(0, escapeChunk);
            rest.remove_prefix(piece.size());
            header.append(escaped, escapeJsonText(piece, carry, rest.empty(), escaped));
        } while (!rest.empty());
        header += "\"}";
    }
    header += "}\n";
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder(fd, monotonicNs()));
    recorder->writer_.begin();
    recorder->writer_.add(header.data(), header.size());
    recorder->writer_.commit();
    return recorder;
}

SessionRecorder::SessionRecorder(int fd, std::int64_t startNs)
    : startNs_(startNs), writer_(fd, queueCapacity) {}

SessionRecorder::~SessionRecorder() {
    finish();
}

std::string SessionRecorder::finish() {
    if (carry_.length > 0 && !busy_.exchange(true)) {
        writeEvent(nullptr, 0, true);  // the unfinished character, replaced
        busy_.store(false);
    }
    return writer_.finish();
}

// One output event, queued whole or not at all.
void SessionRecorder::writeEvent(const char* bytes, std::size_t length, bool last) {
    if (!writer_.begin()) {
        return;
    }
    std::string_view rest(bytes, length);
    char line[escapedChunkCapacity + 32];
    std::size_t used = eventStart(monotonicNs() - startNs_, line);
    do {
        const std::string_view piece = rest.substr(0, escapeChunk);
        rest.remove_prefix(piece.size());
        used += escapeJsonText(piece, carry_, last && rest.empty(), line + used);
        if (!writer_.add(line, used)) {
            return;
        }
        used = 0;
    } while (!rest.empty());
    if (writer_.add("\"]\n", 3)) {
        writer_.commit();
    }
}

void SessionRecorder::record(std::string_view bytes) {
    if (busy_.exchange(true)) {
        return;
    }
    writeEvent(bytes.data(), bytes.size(), false);
    busy_.store(false);
}

void SessionRecorder::recordResize(int columns, int rows) {
    if (busy_.exchange(true)) {
        return;
    }
    char line[64];
    std::size_t length = eventStart(monotonicNs() - startNs_, line, 'r');
    const std::string size = std::to_string(columns) + "x" + std::to_string(rows) + "\"]\n";
    std::memcpy(line + length, size.data(), size.size());
    length += size.size();
    if (writer_.begin() && writer_.add(line, length)) {
        writer_.commit();
    }
    busy_.store(false);
}

}  // namespace zk
