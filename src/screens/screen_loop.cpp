#include "screens/screen_loop.h"

#include "console/console.h"
#include "console/text_screen.h"
#include "fight/bout.h"
#include "savegame/file_layer.h"
#include "screens/error_screen.h"
#include "screens/pause_menu.h"
#include "screens/player_entry.h"
#include "screens/result_screen.h"
#include "screens/title_menu.h"

namespace zk {

Next nextAfterBout(BoutEnd end) {
    switch (end) {
        case BoutEnd::KnockOut:
            return Next::ResultScreen;
        case BoutEnd::NewGame:
            return Next::PlayerEntry;
        case BoutEnd::Exit:
            return Next::ExitScreen;
    }
    return Next::ExitScreen;
}

void runScreens(Game& game, FileLayer& files, Next next) {
    while (next != Next::End) {
        switch (next) {
            case Next::MainMenu:
                next = runMainMenu(game, files);
                break;
            case Next::PlayerEntry:
                next = runPlayerEntry(game);
                break;
            case Next::Bout:
                next = nextAfterBout(startBout(game));
                break;
            case Next::ResultScreen:
                next = runResultScreen(game, files);
                break;
            case Next::ExitScreen:
                next = runExitScreen(game);
                break;
            case Next::End:
                break;
        }
    }
}

void runGame(Game& game, FileLayer& files) {
    runScreens(game, files, runTitleScreen(game));
}

ProgramEnd runProgram(Platform& platform, FileLayer* files, SideHolders sides) {
    // One file layer for the whole run, the system's unless the caller brings its own.
    SystemFileLayer systemFiles;
    FileLayer& savedGames = files != nullptr ? *files : systemFiles;
    Console console(platform);
    Game game(console, PauseMenuWithFiles{savedGames});
    game.sides = sides;
    // The handler is in place before the first screen operation, so a display that cannot
    // show GameMode already ends on the error screen.
    try {
        setScreenMode(console, ScreenMode::GameMode);
        setColor(console, 1, 7);
        runGame(game, savedGames);
        return ProgramEnd::Finished;
    } catch (const RuntimeError& failure) {
        try {
            showErrorScreen(console, failure.errorCode);
        } catch (...) {
            // The error screen failed in its turn; the program ends all the same.
        }
        return ProgramEnd::Failed;
    } catch (const BreakRequested&) {
        return ProgramEnd::Break;
    } catch (const InputClosed&) {
        return ProgramEnd::InputClosed;
    }
}

}  // namespace zk
