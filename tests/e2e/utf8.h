#pragma once

// A Unicode code point written as UTF-8: what the virtual terminal's cells and a recording's
// \u escapes hold.

#include <cstdint>
#include <string>

namespace zk::e2e {

void appendUtf8(std::string& out, uint32_t code);

}  // namespace zk::e2e
