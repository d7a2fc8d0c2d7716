#pragma once

// Most screens are a column of texts, each printed with the newline separator.

#include <initializer_list>
#include <string_view>

#include "console/console.h"

namespace zk {

inline void printLine(Console& console, std::string_view text) {
    printItem(console, text, Separator::Newline);
}

inline void printLines(Console& console, std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) {
        printLine(console, text);
    }
}

}  // namespace zk
