/*
 * Runs the two screens that move the fighters between the match and a saved game. Each lists the
 * saved games, asks for a name and then goes through nine numbered records: the identification,
 * two names and six integers. The record numbers must stay the same in both functions. A load
 * changes the match record by record, while a save only gathers its values until close writes
 * them.
 */
#include "savegame/load_save_screens.h"

#include <string>

#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/text_screen.h"
#include "savegame/file_layer.h"
#include "savegame/record_file.h"
#include "savegame/saved_game_list.h"
#include "savegame/saved_game_name.h"

namespace zk {

namespace {

constexpr int recordLength = savedGameRecordLength;
constexpr std::string_view identification = savedGameIdentification;

// The layer runProgram chose; a Game made without it (a test's) reads the system's files.
struct FilesOf {
    // With no layer in the game, files refers to this object's own system member, so a copy would
    // still point into the original. The object must also outlive the RecordFile opened through
    // it, which keeps a pointer to the layer.
    explicit FilesOf(Game& game) : files(game.files != nullptr ? *game.files : system) {}
    SystemFileLayer system;
    FileLayer& files;
};

// The listing and a long typed name scroll down to the last row of the scroll region.
constexpr ScreenReach loadSaveReach{40, 24};

void drawHeading(Console& console, std::string_view title) {
    setScreenReach(console, loadSaveReach);
    clearScreen(console);
    printLine(console, "");
    printLine(console, "-------------ZARN KEVOT 2009------------");
    printLine(console, "");
    printLine(console, title);
    printLine(console, "");
}

}  // namespace

void runLoadScreen(Game& game) {
    Console& console = game.console;
    drawHeading(console, "LOADING GAME.....");
    const FilesOf chosen{game};
    listSavedGames(console, chosen.files);
    printLine(console, "");
    printLine(console, "");
    const std::string typed = inputLine(console, "FILE NAME:");
    // Tested before anything is opened, because even loading a missing name creates an empty file.
    if (typed.empty()) {
        return;
    }
    printLine(console, "");

    RecordFile file = openForReading(chosen.files, savedGameFileName(typed), recordLength);
    // A file just created for a missing name reads as an empty text here, so it gets this message
    // too.
    if (readText(file, 1) != identification) {
        setColor(console, 4);
        printLine(console, "This file is not for this game!");
        sleepSeconds(console, 1);
        close(file);
        return;
    }
    // Each value goes into the match as soon as it is read.
    Fighter& one = game.match.fighters[0];
    Fighter& two = game.match.fighters[1];
    one.name = readText(file, 2);
    two.name = readText(file, 3);
    one.hp = readInteger(file, 4);
    two.hp = readInteger(file, 5);
    one.ep = readInteger(file, 6);
    two.ep = readInteger(file, 7);
    one.column = readInteger(file, 8);
    two.column = readInteger(file, 9);
    close(file);
    printLine(console, " Loading is ready!");
    sleepSeconds(console, 1);
}

void runSaveScreen(Game& game) {
    Console& console = game.console;
    drawHeading(console, " SAVE GAME.....");
    const FilesOf chosen{game};
    listSavedGames(console, chosen.files);
    printLine(console, "");
    const std::string typed = inputLine(console, "FILE NAME:  ");
    if (typed.empty()) {
        return;
    }
    printLine(console, "");

    RecordFile file = openForWriting(chosen.files, savedGameFileName(typed), recordLength);
    const Fighter& one = game.match.fighters[0];
    const Fighter& two = game.match.fighters[1];
    writeText(file, 1, identification);
    // A name over 126 bytes does not fit a 128-byte record with its 2-byte length: writeText
    // raises, and the save is marked so that close would write nothing.
    writeText(file, 2, one.name);
    writeText(file, 3, two.name);
    writeInteger(file, 4, one.hp);
    writeInteger(file, 5, two.hp);
    writeInteger(file, 6, one.ep);
    writeInteger(file, 7, two.ep);
    writeInteger(file, 8, one.column);
    // Nine records are also the most a journal may hold; decodeJournal would drop one with a
    // tenth.
    writeInteger(file, 9, two.column);
    // Write errors surface here, before the message below can claim success.
    close(file);
    printLine(console, "Saving is ready!");
    sleepSeconds(console, 1);
}

}  // namespace zk
