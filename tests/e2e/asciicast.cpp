/*
 * Parses an event line strictly from left to right. The helpers cut what they recognise off the
 * front of one shared string_view, so each step starts where the last one stopped. A mismatch in
 * the punctuation, even in the single space after a comma, gives nullopt and never a half-filled
 * event.
 */
#include "e2e/asciicast.h"

#include <charconv>
#include <cstdint>

#include "e2e/utf8.h"

namespace zk::e2e {

namespace {

// A JSON string at the start of json (its opening quote first); the rest after its closing
// quote is left in json.
std::optional<std::string> takeJsonString(std::string_view& json) {
    if (json.empty() || json[0] != '"') {
        return std::nullopt;
    }
    std::string out;
    std::size_t i = 1;
    for (; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\') {
            out += json[i];
            continue;
        }
        // Moves on to the escaped character; a backslash that ends the input has none.
        if (++i == json.size()) {
            return std::nullopt;
        }
        switch (json[i]) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                uint32_t code = 0;
                const char* first = json.data() + i + 1;
                // The length test comes first, so the four digits are inside the view before they
                // are read. Comparing ptr demands all four: "00g1" stops after two and is refused.
                if (i + 4 >= json.size() ||
                    std::from_chars(first, first + 4, code, 16).ptr != first + 4) {
                    return std::nullopt;
                }
                appendUtf8(out, code);
                // Leaves i on the last digit, as the loop's own ++i steps past it.
                i += 4;
                break;
            }
            // A quote, backslash or slash stands for itself.
            default:
                out += json[i];
        }
    }
    // The loop ran out without a closing quote; json is still as the caller passed it.
    if (i == json.size()) {
        return std::nullopt;
    }
    json.remove_prefix(i + 1);
    return out;
}

bool takePrefix(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) {
        return false;
    }
    s.remove_prefix(prefix.size());
    return true;
}

}  // namespace

std::optional<CastEvent> parseCastEvent(std::string_view line) {
    CastEvent event;
    if (!takePrefix(line, "[")) {
        return std::nullopt;
    }
    const std::size_t comma = line.find(',');
    const std::string seconds(line.substr(0, comma));
    if (comma == std::string_view::npos ||
        seconds.find_first_not_of("0123456789.") != std::string::npos) {
        return std::nullopt;
    }
    event.seconds = std::stod(seconds);
    // The comma stays in the line, to be matched together with its space.
    line.remove_prefix(comma);
    if (!takePrefix(line, ", ")) {
        return std::nullopt;
    }
    const std::optional<std::string> type = takeJsonString(line);
    if (!type || type->size() != 1 || !takePrefix(line, ", ")) {
        return std::nullopt;
    }
    event.type = (*type)[0];
    std::optional<std::string> text = takeJsonString(line);
    // Nothing may follow the bracket, not even a carriage return.
    if (!text || line != "]") {
        return std::nullopt;
    }
    event.text = std::move(*text);
    return event;
}

}  // namespace zk::e2e
