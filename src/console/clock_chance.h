#pragma once

// The time of day, the random numbers and the lower-casing of keys.

#include <string>
#include <string_view>

#include "console/console.h"

namespace zk {

float clockSeconds(Console& console);
void reseedRandom(Console& console, double x);
float randomUnit(Console& console);
std::string lowerCase(std::string_view text);

}  // namespace zk
