#include "screens/load_save_screens.h"

#include <array>
#include <string>

#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/text_screen.h"
#include "savegame/record_file.h"
#include "savegame/saved_game_list.h"
#include "savegame/saved_game_name.h"
#include "screens/screen_texts.h"

namespace zk {

namespace {

constexpr int recordLength = savedGameRecordLength;
constexpr int identificationRecord = 1;
constexpr std::string_view identification = savedGameIdentification;

// The listing and a long typed name scroll down to the last row of the scroll region.
constexpr ScreenReach loadSaveReach{40, 24};

// Where each fighter's value lives: the record layout that a load and a save both walk, in
// the order of the records.
struct SavedValue {
    int record;
    int fighter;
    // Each row sets exactly one of these two pointers. The loops test only text and take number
    // for granted when text is null, so a row with neither would dereference a null member
    // pointer.
    std::string Fighter::*text;  // a text value, or
    int16_t Fighter::*number;    // an integer one
};

// Files already saved depend on these numbers and types. Record n starts at byte (n - 1) * 128, so
// record 9 starts at byte 1024.
constexpr std::array<SavedValue, 8> savedValues{{
    {2, 0, &Fighter::name, nullptr},
    {3, 1, &Fighter::name, nullptr},
    {4, 0, nullptr, &Fighter::hp},
    {5, 1, nullptr, &Fighter::hp},
    {6, 0, nullptr, &Fighter::ep},
    {7, 1, nullptr, &Fighter::ep},
    {8, 0, nullptr, &Fighter::column},
    {9, 1, nullptr, &Fighter::column},
}};

void drawHeading(Console& console, std::string_view title) {
    setScreenReach(console, loadSaveReach);
    clearScreen(console);
    printLine(console, "");
    printLine(console, "-------------ZARN KEVOT 2009------------");
    printLine(console, "");
    printLine(console, title);
    printLine(console, "");
}

// What both screens open with: the heading, the saved games, blank rows and the typed name.
// An empty name is the player's way back, with nothing more shown.
std::string askFileName(Console& console, FileLayer& files, std::string_view title, int blankRows,
                        std::string_view prompt) {
    drawHeading(console, title);
    listSavedGames(console, files);
    for (int row = 0; row < blankRows; ++row) {
        printLine(console, "");
    }
    std::string typed = inputLine(console, prompt);
    if (!typed.empty()) {
        printLine(console, "");
    }
    return typed;
}

}  // namespace

void runLoadScreen(Game& game, FileLayer& files) {
    Console& console = game.console;
    const KeyGateScope keys(console, keyboardOnly);
    const std::string typed =
        askFileName(console, files, "LOADING GAME.....", 2, loadFileNamePrompt);
    if (typed.empty()) {
        return;
    }
    RecordFile file = openForReading(files, savedGameFileName(typed), recordLength);
    if (readText(file, identificationRecord) != identification) {
        setColor(console, 4);
        printLine(console, "This file is not for this game!");
        sleepSeconds(console, 1);
        close(file);
        return;
    }
    // Each value goes into the match as soon as it is read.
    for (const SavedValue& value : savedValues) {
        Fighter& fighter = game.match.fighters[static_cast<std::size_t>(value.fighter)];
        if (value.text != nullptr) {
            fighter.*value.text = readText(file, value.record);
        } else {
            fighter.*value.number = readInteger(file, value.record);
        }
    }
    close(file);
    printLine(console, " Loading is ready!");
    sleepSeconds(console, 1);
}

void runSaveScreen(Game& game, FileLayer& files) {
    Console& console = game.console;
    const KeyGateScope keys(console, keyboardOnly);
    const std::string typed = askFileName(console, files, " SAVE GAME.....", 1, saveFileNamePrompt);
    if (typed.empty()) {
        return;
    }
    RecordFile file = openForWriting(files, savedGameFileName(typed), recordLength);
    writeText(file, identificationRecord, identification);
    for (const SavedValue& value : savedValues) {
        const Fighter& fighter = game.match.fighters[static_cast<std::size_t>(value.fighter)];
        if (value.text != nullptr) {
            writeText(file, value.record, fighter.*value.text);
        } else {
            writeInteger(file, value.record, fighter.*value.number);
        }
    }
    close(file);
    printLine(console, "Saving is ready!");
    sleepSeconds(console, 1);
}

}  // namespace zk
