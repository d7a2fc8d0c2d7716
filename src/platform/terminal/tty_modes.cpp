/*
 * Switches the terminal to raw modes and back with termios settings and escape sequences. Both
 * settings lie ready in a PreparedTerminal, so taking, giving back and taking again only send
 * prepared bytes and call tcsetattr. One loop does the writing for them and for frames, and hands
 * what was written to the recorder when there is one. giveBack reads kittyPushed and updateOpen to
 * decide what to undo before the restoring bytes.
 */
#include "platform/terminal/tty_modes.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/terminal/escape_sequences.h"
#include "platform/terminal/session_recorder.h"

namespace zk {

termios rawModes(const termios& saved) {
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CSIZE covers the whole character-size field, so it is cleared before CS8 goes in.
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

namespace {

// Writes all of bytes; when updateOpen is given, it holds whether the update that the bytes
// begin and end is open: from before the first write, which may be cut short anywhere, to the
// last byte.
void writeAll(const PreparedTerminal& t, std::string_view bytes, std::atomic<bool>* updateOpen) {
    const std::size_t total = bytes.size();
    if (updateOpen != nullptr) {
        updateOpen->store(true);
    }
    while (!bytes.empty()) {
        const ssize_t n = write(t.outFd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // the terminal is gone; nothing more can be shown
        }
        if (t.recorder != nullptr) {
            // Only the n bytes the terminal accepted are recorded; the rest follow with a later
            // write, so a short write records nothing twice.
            t.recorder->record(bytes.substr(0, static_cast<std::size_t>(n)));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        if (updateOpen != nullptr) {
            const std::size_t written = total - bytes.size();
            updateOpen->store(written >= synchronizedUpdateBegin.size() && !bytes.empty());
        }
    }
}

}  // namespace

void writeAll(const PreparedTerminal& t, std::string_view bytes) {
    writeAll(t, bytes, nullptr);
}

void writeUpdate(PreparedTerminal& t, std::string_view frame) {
    writeAll(t, frame, &t.updateOpen);
}

void take(PreparedTerminal& t) {
    // Set before anything changes, so a release that interrupts the next two steps still gives the
    // terminal back.
    t.state.store(Taken);
    tcsetattr(t.inFd, TCSAFLUSH, &t.raw);
    writeAll(t, enterSequence);
}

void release(PreparedTerminal& t) {
    // The exchange lets one caller through, even if a signal handler calls too. Stopped also
    // differs from Released, so a suspended terminal is given back once more.
    if (t.state.exchange(Released) != Released) {
        giveBack(t);
    }
}

void giveBack(PreparedTerminal& t) {
    // Read but not cleared, so that takeAgain knows to push the protocol again.
    if (t.kittyPushed.load()) {
        writeAll(t, keyboardProtocolPop);
    }
    if (t.updateOpen.exchange(false)) {
        writeAll(t, synchronizedUpdateEnd);
    }
    writeAll(t, restoreSequence);
    // TCSAFLUSH waits for the bytes above to go out and drops unread input, so keys meant for the
    // game do not reach the shell.
    tcsetattr(t.inFd, TCSAFLUSH, &t.saved);
}

void takeAgain(PreparedTerminal& t) {
    tcsetattr(t.inFd, TCSAFLUSH, &t.raw);
    writeAll(t, enterSequence);
    if (t.kittyPushed.load()) {
        writeAll(t, keyboardProtocolPush);
    }
}

}  // namespace zk
