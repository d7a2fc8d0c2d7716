/*
 * Feeds terminal bytes to the key decoder and checks the events that come out, written as one line
 * of words. Each table case goes through run, which gives its chunks to a fresh decoder at their
 * times, lets the timeout pass and hands the events to describe. The tables cover legacy
 * sequences, sequences split between reads and the kitty keyboard protocol; the last test steps
 * the clock by hand to pin down the timeout itself.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zk {
namespace {

// Events as a line of words: a character key as itself (or #code), a scan code key as
// [scan], a key-down alone as "down", protocol answers as "kitty=N" and "da", a focus-in as
// "focus".
std::string describe(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) {
        if (!out.empty()) {
            out += ' ';
        }
        switch (e.kind) {
            case InputEvent::Kind::Key:
                // Only visible ASCII stands for itself, so a space reads #32 and Enter #13. A
                // typed bracket is a bare [ while a scan code is a number in brackets, which keeps
                // "[ A" apart from "[72]".
                if (e.key.code > 32 && e.key.code < 127) {
                    out += static_cast<char>(e.key.code);
                } else if (e.key.code != 0) {
                    out += '#' + std::to_string(e.key.code);
                } else {
                    out += '[' + std::to_string(e.key.scan) + ']';
                }
                break;
            case InputEvent::Kind::KeyDown:
                out += "down";
                break;
            case InputEvent::Kind::KittyFlags:
                out += "kitty=" + std::to_string(e.value);
                break;
            case InputEvent::Kind::DeviceAttributes:
                out += "da";
                break;
            case InputEvent::Kind::FocusIn:
                out += "focus";
                break;
        }
    }
    return out;
}

struct Chunk {
    std::string bytes;
    uint64_t atMs = 0;
};

struct DecodeCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::string expected;  // after the last chunk and a wait longer than the ESC timeout
    bool utf8 = true;
};

// All chunks add to one event list, so a case checks what came out and in what order, not which
// chunk produced it.
std::string run(const DecodeCase& c) {
    KeyDecoder decoder;
    decoder.utf8 = c.utf8;
    std::vector<InputEvent> events;
    uint64_t last = 0;
    for (const Chunk& chunk : c.chunks) {
        decodeKeys(decoder, chunk.bytes, chunk.atMs, events);
        last = chunk.atMs;
    }
    // A full second after the last chunk is well past the 30 ms timeout, so a lone ESC comes out
    // as a key. Bytes still pending after that would be stuck in the decoder, which the next check
    // catches.
    expireKeys(decoder, last + 1000, events);
    EXPECT_TRUE(decoder.pending.empty()) << c.name;
    return describe(events);
}

// Different terminals send different bytes for one key, and all must give the same scan code: Home
// has four forms here, each ending as [71]. The second parameter is 1 plus the modifier bits
// (shift 1, alt 2, ctrl 4), so 5 is ctrl and ESC [1;5D is ctrl+left, [115].
TEST(KeyDecoder, LegacySequencesAndCharacters) {
    // Some literals are split after \x1b because a hex escape takes in every hex digit that
    // follows: "\x1ba" would be one oversized character. NUL needs a counted string, since a plain
    // literal would end before it. Note the difference between "down", a key that went down with
    // nothing to read, and no word at all, for reports, malformed sequences and overlong UTF-8.
    const std::vector<DecodeCase> cases = {
        {"letters and digits", {{"aB5"}}, "a B 5"},
        {"enter, tab, ctrl letters", {{"\r\t\x01\x1a"}}, "#13 #9 #1 #26"},
        {"backspace as 127 or 8", {{"\x7f\x08"}}, "#8 #8"},
        {"ctrl+2 sends NUL", {{std::string(1, '\0')}}, "[3]"},
        {"arrows CSI", {{"\x1b[A\x1b[B\x1b[C\x1b[D"}}, "[72] [80] [77] [75]"},
        {"arrows SS3", {{"\x1bOA\x1bOB\x1bOC\x1bOD"}}, "[72] [80] [77] [75]"},
        {"SS3 with a modifier digit, and the application keypad's forms",
         {{"\x1bO5D\x1bO3P\x1bOM\x1bOj\x1bOp\x1bOX"}},
         "[115] [104] #13 * 0 ="},
        {"home end in every form",
         {{"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}},
         "[71] [79] [71] [79] [71] [79] [71] [79]"},
        {"ins del pgup pgdn", {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}}, "[82] [83] [73] [81]"},
        {"F1-F4 SS3 and CSI ~",
         {{"\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}},
         "[59] [60] [61] [62] [59] [60] [61] [62]"},
        {"linux console F1-F5", {{"\x1b[[A\x1b[[E"}}, "[59] [63]"},
        {"F5-F12",
         {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"}},
         "[63] [64] [65] [66] [67] [68] [133] [134]"},
        {"shift, ctrl, alt F keys",
         {{"\x1b[1;2P\x1b[21;5~\x1b[15;3~\x1b[23;2~\x1b[24;5~\x1b[23;3~\x1b[24;3~"}},
         "[84] [103] [108] [135] [138] [139] [140]"},
        {"shift+tab", {{"\x1b[Z"}}, "[15]"},
        {"keypad 5 without num lock in every form",
         {{"\x1b[E\x1bOE\x1b[G\x1b[1;5E"}},
         "down down down down"},
        {"ctrl cursor keys",
         {{"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~"}},
         "[115] [116] [119] [117] [132] [118]"},
        {"shift keeps a cursor key", {{"\x1b[1;2A\x1b[3;2~"}}, "[72] [83]"},
        {"alt letters from every row",
         {{"\x1bq\x1bp\x1b"
           "a\x1bl\x1bz\x1bM"}},
         "[16] [25] [30] [38] [44] [50]"},
        {"alt digits, minus, equals",
         {{"\x1b"
           "1\x1b"
           "9\x1b"
           "0\x1b-\x1b="}},
         "[120] [128] [129] [130] [131]"},
        {"lone esc after the timeout", {{"\x1b", 0}}, "#27"},
        {"esc esc is esc then a start", {{"\x1b\x1b[A"}}, "#27 [72]"},
        // An unknown key (F13 on xterm, Menu) still went down; a report is no key at all.
        {"unknown keys go down, reports are dropped",
         {{"\x1b[99~\x1b[25;2~\x1b[?1;2Rx"}},
         "down down x"},
        {"malformed parameters are no key", {{"\x1b[5736?2;5u\x1b[1 A\x1b[1;5>Dz"}}, "z"},
        {"utf8 to code page 437", {{"\xc3\xa9\xe2\x96\x88\xc2\xb1"}}, "#130 #219 #241"},
        // A key went down all the same: it ends a wait, though it leaves nothing to read.
        {"utf8 without a code is a key-down", {{"\xe2\x82\xacz\xf0\x9f\x98\x80"}}, "down z down"},
        {"alt+O then digits is no endless sequence", {{"\x1bO123"}}, "[24] 1 2 3"},
        {"overlong utf8 is no character", {{"\xe0\x80\x80\xc1\x81\xe0\x81\x81y"}}, "y"},
        {"latin-1 bytes when not utf8", {{"\xe9\xc0"}}, "#130 down", false},
        {"protocol answers", {{"\x1b[?11u\x1b[?62;22c"}}, "kitty=11 da"},
        // Focus out asks for nothing; Alt+[ then I is still a key after a focus report.
        {"focus in and out", {{"\x1b[I\x1b[Oa\x1b[I"}}, "focus a focus"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(run(c), c.expected) << c.name;
    }
}

// Only the gap since the previous byte matters: ESC [1; at 0, 5 at 20 and D at 45 still make one
// key, though 45 ms is over the timeout. A letter 29 ms after ESC is an alt key, while at 31 ms it
// is a key of its own.
TEST(KeyDecoder, SequencesSplitAcrossReads) {
    // run expires keys only after the last chunk, so the late cases also need decodeKeys to give
    // up old pending bytes before it takes in new ones. What is given up comes out as keys: ESC O
    // becomes alt+O, [24], but ESC [1; becomes ESC and three characters.
    const std::vector<DecodeCase> cases = {
        {"csi split after esc", {{"\x1b", 0}, {"[A", 5}}, "[72]"},
        {"csi split in the parameters", {{"\x1b[1;", 0}, {"5", 20}, {"D", 45}}, "[115]"},
        {"ss3 split", {{"\x1bO", 0}, {"P", 10}}, "[59]"},
        {"utf8 split", {{"\xe2\x96", 0}, {"\x88", 3}}, "#219"},
        {"alt split", {{"\x1b", 0}, {"x", 29}}, "[45]"},
        {"esc then a late letter is two keys", {{"\x1b", 0}, {"x", 31}}, "#27 x"},
        {"late rest of a sequence is keys", {{"\x1b", 0}, {"[A", 100}}, "#27 [ A"},
        {"alt+O is not a sequence start once the time is up", {{"\x1bO", 0}}, "[24]"},
        {"a sequence cut short by the timeout", {{"\x1b[1;", 0}, {"x", 40}}, "#27 [ 1 ; x"},
        {"kitty event split", {{"\x1b[97;", 0}, {"1:1u", 2}}, "a"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(run(c), c.expected) << c.name;
    }
}

// In these sequences the number after the modifier's colon is the event: 1 press, 2 repeat, 3
// release. A repeated character counts as another key, a release gives nothing, and a modifier key
// counts only when first pressed.
TEST(KeyDecoder, KittyKeyboardEvents) {
    // The character is taken from the sent text first, then from the shifted alternate, and last
    // worked out from shift: 49;2;33 and 49:33;2 both give !, and 97;2 gives A. Lock keys are
    // modifier bits too, so 65 is 1 + 64 for caps lock and 129 is 1 + 128 for num lock.
    const std::vector<DecodeCase> cases = {
        {"press, repeat, release", {{"\x1b[97u\x1b[97;1:2u\x1b[97;1:3u"}}, "a a"},
        {"typed text wins", {{"\x1b[49;2;33u"}}, "!"},
        {"shifted alternate key", {{"\x1b[49:33;2u"}}, "!"},
        {"shift without text or alternate", {{"\x1b[97;2u\x1b[39;2u"}}, "A \""},
        {"caps lock", {{"\x1b[97;65u"}}, "A"},
        {"functional keys", {{"\x1b[13u\x1b[27u\x1b[127u\x1b[9u\x1b[9;2u"}}, "#13 #27 #8 #9 [15]"},
        {"ctrl and alt letters", {{"\x1b[99;5u\x1b[120;3u\x1b[50;5u"}}, "#3 [45] [3]"},
        {"modifier keys alone count, release does not",
         {{"\x1b[57441u\x1b[57441;2:3u\x1b[57442;5u\x1b[57443;3u\x1b[57449u"}},
         "down down down down"},
        {"modifier repeat is no new key-down", {{"\x1b[57441;2:2u"}}, ""},
        {"keypad with num lock gives digits",
         {{"\x1b[57399;129u\x1b[57408;129u\x1b[57409;129u"}},
         "0 9 ."},
        {"keypad without num lock is cursor keys",
         {{"\x1b[57400u\x1b[57404u\x1b[57405u\x1b[57406u\x1b[57404u"}},
         "[79] down [77] [71] down"},
        {"legacy forms with event type",
         {{"\x1b[1;1:1A\x1b[1;5:2D\x1b[1;1:3A\x1b[3;1:3~"}},
         "[72] [115]"},
        {"ctrl+pause is break, and nothing else is",
         {{"\x1b[57362;5u\x1b[57362u\x1b[u\x1b[0;5u"}},
         "[0] down"},
        {"utf8 text of a key", {{"\x1b[233;1;233u\x1b[8364;1;8364u"}}, "#130 down"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(run(c), c.expected) << c.name;
    }
}

TEST(KeyDecoder, PendingTimeoutCountsFromTheLastByte) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    // -1 means that nothing is pending, so there is no timeout to wait for.
    EXPECT_EQ(pendingTimeoutMs(decoder, 0), -1);
    decodeKeys(decoder, "\x1b", 100, events);
    // The byte came at 100 and the timeout is 30 ms, so 20 are left at 110.
    EXPECT_EQ(pendingTimeoutMs(decoder, 110), 20);
    // One millisecond early nothing may come out, and this call must not start the count again, or
    // the one at 130 would find the ESC still pending.
    expireKeys(decoder, 129, events);
    EXPECT_TRUE(events.empty());
    // The limit itself counts as expired: exactly 30 ms after the byte, the ESC becomes a key.
    expireKeys(decoder, 130, events);
    EXPECT_EQ(describe(events), "#27");
    EXPECT_EQ(pendingTimeoutMs(decoder, 130), -1);
}

}  // namespace
}  // namespace zk
