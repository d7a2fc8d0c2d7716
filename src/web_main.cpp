#include <array>
#include <exception>
#include <memory>
#include <random>
#include <string_view>

#include "opponent/computer_seats.h"
#include "platform/web/web_platform.h"
#include "screens/screen_loop.h"
#include "web_file_layer.h"

namespace {

// The page's computer player setting, as the page passes it: "--computer 1", "--computer 2"
// (either or both) and "--strength NAME". Anything else is left alone.
struct ComputerChoice {
    std::array<bool, 2> players{};
    zk::Strength strength = zk::Strength::Medium;
};

ComputerChoice computerChoice(int argc, char** argv) {
    ComputerChoice choice;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view option = argv[i];
        const std::string_view value = argv[i + 1];
        if (option == "--computer" && (value == "1" || value == "2")) {
            choice.players[value == "1" ? 0 : 1] = true;
        } else if (option == "--strength") {
            choice.strength = zk::strengthNamed(value).value_or(choice.strength);
        }
    }
    return choice;
}

}  // namespace

// The browser's entry: the same program as main.cpp on the web platform. The page has made
// the saved-game folder the current directory before this runs.
int main(int argc, char** argv) {
    const std::unique_ptr<zk::WebPlatform> web = zk::openWebPlatform();
    const ComputerChoice choice = computerChoice(argc, argv);
    std::random_device seeds;
    zk::ComputerSeats computers;
    zk::Platform& platform =
        computers.over(*web, choice.players, choice.strength, (uint64_t{seeds()} << 32) | seeds());
    zk::WebFileLayer files;
    try {
        switch (zk::runProgram(platform, &files)) {
            case zk::ProgramEnd::Finished:
                web->announceEnd("finished");
                break;
            case zk::ProgramEnd::Failed:
                web->announceEnd("failed");
                break;
            case zk::ProgramEnd::Break:
                web->announceEnd("break");
                break;
            case zk::ProgramEnd::InputClosed:
                web->announceEnd("closed");
                break;
        }
    } catch (const std::exception& failure) {
        web->announceEnd("fault", failure.what());
    } catch (...) {
        web->announceEnd("fault", "unknown failure");
    }
    return 0;
}
