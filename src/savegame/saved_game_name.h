#pragma once

#include <string>
#include <string_view>

namespace zk {

// The file name of a typed saved-game name: a to z upper-cased and ".ZKF" appended, the
// separators left as typed. Raises RuntimeError 64 when the typed text fails the name checks.
std::string savedGameFileName(std::string_view typed);

// Whether the typed text passes the name checks savedGameFileName makes.
bool passesNameChecks(std::string_view typed);

}  // namespace zk
