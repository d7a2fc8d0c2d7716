"""Two tabs of one browser share the saved games: neither loses the other's, each sees the
other's at once, and a name being saved in one is locked against the other."""

import unittest

from browser import ServedSite
from page_play import PagePlay


class TwoTabsTest(PagePlay, ServedSite):
    def setUp(self):
        self.browser = self.open_browser()
        self.a = self.browser.new_tab(self.server.url)
        self.b = self.browser.new_tab(self.server.url)

    def in_tab(self, tab):
        self.browser.to_tab(tab)
        return self.browser

    def listing(self):
        """The names the load screen lists, from the main menu; back to the menu after."""
        b = self.browser
        b.wait_text("GAME MENU")
        b.keys("2")
        b.wait_text("FILE NAME:")
        rows = self.rows()
        b.type_line("")
        b.wait_text("GAME MENU")
        return [row for row in rows if row.endswith(".ZKF")]

    def test_each_tab_keeps_the_others_saves_and_sees_them_at_once(self):
        self.in_tab(self.a)
        self.start_bout("ANN", "AL")
        self.in_tab(self.b)
        self.start_bout("BEA", "BO")
        self.in_tab(self.a)
        self.save_as("twoa")
        b = self.in_tab(self.b)
        self.step_closer(2)
        saved_heads = self.heads()
        self.pause_and_choose("5")
        self.assertIn("TWOA.ZKF", self.rows())  # A's save, in B's listing without a reload
        b.type_line("twob")
        b.wait_text("Saving is ready!")
        b.wait_for(lambda: self.page_state("zkPage.synced"), "the save to be stored")

        b = self.in_tab(self.a)
        b.reload()
        self.assertEqual(self.listing(), ["TWOA.ZKF", "TWOB.ZKF"])

        # B leaves the game: what it never wrote stays.
        b = self.in_tab(self.b)
        b.wait_text("Press 'P'")
        b.keys("p")
        b.wait_text("7.EXIT")
        b.keys("7")
        b.wait_for(lambda: self.page_state("!document.getElementById('ended').hidden"),
                   "B's game to end")
        b = self.in_tab(self.a)
        b.reload()
        self.assertEqual(self.listing(), ["TWOA.ZKF", "TWOB.ZKF"])
        self.start_bout("CY", "DI")
        self.load("twob")
        b.wait_text("Press 'P'")
        b.wait_for(lambda: self.heads() == saved_heads, "the fighters where B saved them")

    def test_saves_in_two_tabs_at_the_same_moment_are_both_kept(self):
        for tab, names in ((self.a, ("AA", "AB")), (self.b, ("BA", "BB"))):
            self.in_tab(tab)
            self.start_bout(*names)
            self.pause_and_choose("5")
            self.browser.keys(f"same{names[0][0]}")
        # Enter in both, the second before the first save can have ended.
        for tab in (self.a, self.b):
            self.in_tab(tab).keys("\n")
        for tab in (self.a, self.b):
            b = self.in_tab(tab)
            b.wait_text("Saving is ready!")
            b.wait_for(lambda: self.page_state("zkPage.synced"), "the save to be stored")
        self.in_tab(self.b).reload()
        self.assertEqual(self.listing(), ["SAMEA.ZKF", "SAMEB.ZKF"])

    def test_a_name_held_by_another_tab_is_refused_with_code_70(self):
        b = self.in_tab(self.b)
        b.wait_text("GAME MENU")
        # B holds the name as its save would, until told to let go.
        b.driver.execute_script("""navigator.locks.request('zarnkevot-saved-game:HELD.ZKF',
            () => new Promise((release) => { window.zkLetGo = release; }))""")
        b = self.in_tab(self.a)
        self.start_bout("ED", "FAY")
        self.pause_and_choose("5")
        b.type_line("held")
        b.wait_text("ERROR CODE:  70")

    def test_a_reload_in_the_middle_of_a_save_leaves_the_old_save_or_the_new(self):
        b = self.in_tab(self.a)
        self.start_bout("GIL", "HAL")
        self.save_as("mid")
        old = self.heads()
        self.step_closer(3)
        new = self.heads()
        self.pause_and_choose("5")
        b.type_line("mid")
        b.reload()
        self.start_bout("IDA", "JO")
        self.load("mid")
        b.wait_text("Press 'P'")
        b.wait_for(self.heads, "the loaded fighters")
        self.assertIn(self.heads(), (old, new))


if __name__ == "__main__":
    unittest.main()
