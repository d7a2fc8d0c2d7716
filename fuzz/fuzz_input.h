#pragma once

// What every fuzz target shares: a reader that takes its choices from the front of the
// input, and a check that stops the run with a message libFuzzer keeps beside the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zk::fuzz {

// A broken property is a crash for libFuzzer, so the input is saved as an artifact.
inline void check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// Reads the input from the front; past its end every read gives zero, so every input runs.
struct ByteReader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;  // never beyond size

    bool done() const { return at >= size; }

    uint8_t byte() { return at < size ? data[at++] : 0; }

    int16_t int16() {
        const int low = byte();
        const int high = byte();
        return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
    }

    // Up to count bytes as a text.
    std::string_view text(std::size_t count) {
        const std::size_t n = count < size - at ? count : size - at;
        const std::string_view out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
};

}  // namespace zk::fuzz
