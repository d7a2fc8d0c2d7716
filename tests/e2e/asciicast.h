#pragma once

// Reads the event lines of an asciicast v2 recording, as a player would.

#include <optional>
#include <string>
#include <string_view>

namespace zk::e2e {

struct CastEvent {
    double seconds = 0;
    char type = 0;     // 'o' output, 'r' resize
    std::string text;  // the JSON string decoded: the bytes written, or "COLUMNSxROWS"
};

// One line [seconds, "type", "text"]; nullopt when it is not such a line.
std::optional<CastEvent> parseCastEvent(std::string_view line);

}  // namespace zk::e2e
