#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "held_game.h"
#include "platform/web/web_platform.h"
#include "program_options.h"
#include "screens/screen_loop.h"
#include "web_file_layer.h"

// The browser's entry: the same program as main.cpp on the web platform. The page has made
// the saved-game folder the current directory before this runs.
int main(int argc, char** argv) {
    const std::unique_ptr<zk::WebPlatform> web = zk::openWebPlatform();
    // The page passes its computer player setting as the command line would give it; a line
    // it cannot be read from (no computer chosen still names a strength) plays without one.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const zk::ProgramOptions options = zk::parseArguments(arguments);
    const bool chosen = options.action == zk::ProgramAction::Play;
    const zk::ComputerSides computer = chosen ? options.computer : zk::ComputerSides{};
    zk::HeldGame game(*web, computer, options.strength);
    zk::Platform& platform = game.top();
    zk::WebFileLayer files;
    try {
        switch (zk::runProgram(platform, &files, zk::holdersOf(computer))) {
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
