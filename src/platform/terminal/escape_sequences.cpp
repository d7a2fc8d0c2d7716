/*
 * Builds escape sequences as strings, dropping parameters equal to the terminal's default of 1.
 */
#include "platform/terminal/escape_sequences.h"

namespace zk {

std::string csi(int n, char final) {
    std::string out(csiStart);
    // A 0 is written out, yet terminals move by one for it, so callers must skip empty moves.
    if (n != 1) {
        out += std::to_string(n);
    }
    return out + final;
}

std::string cursorTo(int row, int column) {
    std::string out(csiStart);
    if (row != 1) {
        out += std::to_string(row);
    }
    // The separator goes with the column: (1, 5) ends in ";5H", (5, 1) in "5H".
    if (column != 1) {
        out += ';' + std::to_string(column);
    }
    return out + 'H';
}

std::string sgr(std::string_view parameters) {
    std::string out(csiStart);
    out += parameters;
    return out + 'm';
}

std::string synchronized(std::string_view body) {
    if (body.empty()) {
        return {};
    }
    std::string out;
    out.reserve(body.size() + synchronizedUpdateBegin.size() + synchronizedUpdateEnd.size());
    out += synchronizedUpdateBegin;
    out += body;
    out += synchronizedUpdateEnd;
    return out;
}

}  // namespace zk
