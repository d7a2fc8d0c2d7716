#pragma once

// The screens' texts that the browser page reads back from a shown frame to know what is on
// the screen (which line is typed, which menu shows): written once here, and into the
// page's tables by src/page_tables.cpp.

#include <string_view>

namespace zk {

inline constexpr std::string_view player1NamePrompt = " ENTER PERSON 1 NAME:  ";
inline constexpr std::string_view player2NamePrompt = " ENTER PERSON 2 NAME:  ";
inline constexpr std::string_view startPrompt = " ARE YOU SURE START?(Y/N): ";
inline constexpr std::string_view loadFileNamePrompt = "FILE NAME:";
inline constexpr std::string_view saveFileNamePrompt = "FILE NAME:  ";
inline constexpr std::string_view pauseContinueChoice = "1.CONTINUE";
inline constexpr std::string_view winnerLine = "  IS THE WINNER!";
inline constexpr std::string_view gameMenuTitle = "           GAME MENU";

}  // namespace zk
