#include "console/clock_chance.h"

#include <cstring>

#include "console/console.h"

namespace zk {

float clockSeconds(Console& console) {
    presentIfChanged(console);
    const TimeOfDay t = console.platform.timeOfDay();
    const long hundredths =
        ((static_cast<long>(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
    // One rounding only, from the extended-precision quotient to single precision.
    return static_cast<float>(static_cast<long double>(hundredths) / 100.0L);
}

void reseedRandom(Console& console, double x) {
    uint64_t bits = 0;  // std::bit_cast, which not every standard library has yet
    static_assert(sizeof bits == sizeof x);
    std::memcpy(&bits, &x, sizeof bits);
    const auto low = static_cast<uint32_t>((bits >> 32) & 0xFFFFu);
    const auto high = static_cast<uint32_t>(bits >> 48);
    // Bits 0 to 7 keep what the previous draws left.
    console.randomState = (console.randomState & 0xFFu) | ((low ^ high) << 8);
}

float randomUnit(Console& console) {
    const uint64_t next = static_cast<uint64_t>(console.randomState) * 16598013u + 12820163u;
    console.randomState = static_cast<uint32_t>(next & 0xFFFFFFu);
    return static_cast<float>(console.randomState) / 16777216.0f;
}

std::string lowerCase(std::string_view text) {
    std::string lowered(text);
    for (char& ch : lowered) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch + 32);
        }
    }
    return lowered;
}

}  // namespace zk
