#include "console/console.h"
#include "console/cursor.h"
#include "console/key_codes.h"
#include "console/line_value.h"

namespace zk {

// Interim: echo and Enter only, until the line editor lands.
std::string inputLine(Console& console, std::string_view prompt) {
    for (const char ch : prompt) {
        printChar(console, static_cast<uint8_t>(ch));
    }
    std::string line;
    for (;;) {
        const std::string key = waitKey(console);
        if (key[0] == static_cast<char>(code::enter)) {
            endLine(console);
            return parseLineValue(line).value_or(std::string{});
        }
        line += key;
        printChar(console, static_cast<uint8_t>(key[0]));
    }
}

}  // namespace zk
