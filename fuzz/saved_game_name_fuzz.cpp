// The saved-game name checks fed any typed text: either Bad file name (64), or a name that
// is the typed text in capitals with ".ZKF" after it, whose own name part is 1 to 8
// characters without a dot, and that holds no forbidden character. The checks are written
// out again here the long way, so a name refused wrongly is caught as well.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "fuzz_input.h"
#include "savegame/saved_game_name.h"

namespace zk {
namespace {

using fuzz::check;

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool forbidden(char c) {
    return static_cast<unsigned char>(c) < 32 ||
           std::string_view{"*?\"+,:;<=>[]|"}.find(c) != std::string_view::npos;
}

bool acceptable(std::string_view typed) {
    const bool drive = typed.size() >= 2 && isLetter(typed[0]) && typed[1] == ':';
    const std::string_view path = typed.substr(drive ? 2 : 0);
    for (const char c : path) {
        if (forbidden(c)) {
            return false;
        }
    }
    const std::size_t slash = path.find_last_of("\\/");
    const std::string_view own = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return !own.empty() && own.size() <= 8 && own.find('.') == std::string_view::npos;
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace
}  // namespace zk

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using zk::fuzz::check;
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    std::string name;
    try {
        name = zk::savedGameFileName(typed);
    } catch (const zk::RuntimeError& error) {
        check(error.errorCode == 64, "a refused name raises 64");
        check(!zk::acceptable(typed), "only a bad name is refused");
        return 0;
    }
    check(zk::acceptable(typed), "a bad name is refused");
    check(name.size() == typed.size() + 4 && name.ends_with(".ZKF"), "the name ends in .ZKF");
    for (std::size_t i = 0; i < typed.size(); ++i) {
        check(name[i] == zk::upper(typed[i]), "the typed text in capitals");
    }
    return 0;
}
