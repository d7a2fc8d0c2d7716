// A small program on the terminal platform alone, for end-to-end tests of the platform
// without the game: it shows a fixed 40 x 25 picture, the number of keys read and of key-down
// events, logs every
// key to keys.txt in its working directory, rings the bell on "b" and ends on "q"; "r" puts a
// cell on row 25 and "c" takes it away.

#include <cstdio>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/held_time.h"
#include "platform/terminal/terminal_platform.h"

namespace {

void put(std::vector<zk::Cell>& cells, int row, int column, const std::string& text,
         uint8_t color) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        cells[static_cast<std::size_t>((row - 1) * 40 + column - 1) + i] =
            zk::Cell{static_cast<uint8_t>(text[i]), color, false};
    }
}

}  // namespace

int main() {
    auto terminal = zk::openTerminal();
    if (!terminal) {
        return 0;
    }
    // As the game runs on it: held while the terminal is too small for the picture.
    zk::HeldTime held(*terminal);
    std::vector<zk::Cell> cells(40 * 25);
    put(cells, 1, 1, "PROBE READY", 14);
    put(cells, 5, 1, "\x01\x02\x0f\xb1\xdb", 15);
    put(cells, 25, 40, std::string(1, '\0'), 15);
    zk::DisplayImage image{zk::ScreenMode::GameMode,    40, 25, &cells, 1,
                           zk::EditMark{6, 2, false, 4}};
    std::FILE* log = std::fopen("keys.txt", "w");
    int count = 0;
    bool done = false;
    try {
        while (!done) {
            // The count is read before the queue is emptied and the screen drawn, so a key
            // that comes meanwhile still ends the wait below; read after, it would be counted
            // as seen and left in the queue until some later key.
            const uint64_t seen = terminal->keyQueue().keyDowns();
            while (auto key = terminal->keyQueue().pop()) {
                ++count;
                std::fprintf(log, "%d %d\n", key->code, key->scan);
                if (key->code == 'q') {
                    done = true;
                    break;
                }
                if (key->code == 'b') {
                    terminal->bell();
                }
                if (key->code == 'r') {  // a visible cell on row 25: needs all 25 rows
                    put(cells, 25, 1, "R", 15);
                }
                if (key->code == 'c') {
                    put(cells, 25, 1, " ", 15);
                }
            }
            if (done) {
                break;
            }
            put(cells, 3, 1, "keys: " + std::to_string(count) + "   ", 15);
            put(cells, 10, 1, "downs: " + std::to_string(terminal->keyQueue().keyDowns()) + "   ",
                15);
            held.present(image);
            held.waitForEvent(seen, zk::noDeadline);
        }
    } catch (const zk::InputClosed&) {
        std::fputs("closed\n", log);
    }
    std::fclose(log);
    terminal->restore();
    return 0;
}
