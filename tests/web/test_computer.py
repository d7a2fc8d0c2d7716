"""The computer player in a real browser: set with the control beside the screen, kept over a
reload, and playing player 2 through a whole bout while player 1's keys stay untouched."""

import unittest

from selenium.webdriver.support.ui import Select

from browser import OnePage

HEADS = "☺☻"


class ComputerPlayerTest(OnePage):
    def rows(self):
        return [row.rstrip() for row in self.browser.screen().split("\n")]

    def heads(self):
        """The columns (from 1) of the two heads on the standing figures' row, if both show."""
        row = self.rows()[15] if len(self.rows()) > 15 else ""
        found = [i + 1 for i, ch in enumerate(row) if ch in HEADS]
        return found if len(found) == 2 else None

    def control(self, name):
        return Select(self.browser.driver.find_element("id", f"computer-{name}"))

    def test_the_control_sets_player_2_and_the_computer_plays_it_to_the_result(self):
        b = self.browser
        b.wait_text("GAME MENU")
        self.assertEqual(self.control("side").first_selected_option.text, "nobody")
        self.control("side").select_by_value("2")
        self.control("strength").select_by_value("strong")
        note = b.driver.find_element("id", "computer-note")
        self.assertEqual(note.text, "Takes effect when the game starts again.")

        b.driver.refresh()
        b.wait_text("GAME MENU")
        self.assertEqual(self.control("side").first_selected_option.get_attribute("value"), "2")
        self.assertEqual(self.control("strength").first_selected_option.text, "strong")
        b.keys("1")
        b.wait_text("ENTER PERSON 1 NAME:")
        b.type_line("ANN")
        b.wait_text("ENTER PERSON 2 NAME:")
        b.type_line("CPU")
        b.wait_text("(Y/N):")
        b.type_line("Y")
        b.wait_text("Press 'P'")

        # Nobody types another key: player 2 comes over and fights; player 1 stays at 5.
        b.wait_for(lambda: (self.heads() or [0, 99])[1] <= 10, "player 2 to come close")
        self.assertEqual(self.heads()[0], 5)
        b.wait_text("CPU  IS THE WINNER!")
        b.wait_text("4.EXIT")


if __name__ == "__main__":
    unittest.main()
