"""The game in a real browser: the built page in headless Chromium, driven by its keys and
read through the element that holds the screen's text."""

import functools
import http.server
import os
import shutil
import tempfile
import threading
import unittest

from selenium.common.exceptions import NoAlertPresentException

from browser import Browser, Keys, OnePage, ROOT, SITE, Server
from page_play import LISTED, PagePlay, saved_game
from terminal_game import TerminalGame

TERMINAL_GAME = os.environ.get("ZK_TERMINAL_GAME", os.path.join(ROOT, "build", "src", "zarnkevot"))


class PageTest(PagePlay, OnePage):
    # ---- the tests ----

    def test_whole_game_with_a_save_kept_over_a_reload(self):
        b = self.browser
        b.wait_text("Z A R N   K E V O T")
        b.wait_text("GAME MENU")
        b.keys("1")
        b.wait_text("ENTER PERSON 1 NAME:")
        # The edit mark in blue text on grey: a full block in overwrite mode, the lower half
        # in insert mode.
        blue, grey = [0, 0, 170], [170, 170, 170]
        b.wait_for(lambda: self.mark_pixels() == [blue, blue], "the full block mark")
        b.keys(Keys.INSERT)
        b.wait_for(lambda: self.mark_pixels() == [grey, blue], "the half block mark")
        b.keys(Keys.ESCAPE)
        b.type_line("ALICE")
        b.wait_text("ENTER PERSON 2 NAME:")
        b.type_line("BOB")
        b.wait_text("(Y/N):")
        b.type_line("Y")
        b.wait_text("Press 'P'")
        b.wait_for(self.heads, "both fighters standing")
        self.assertEqual(self.numbers("HP"), (300, 300))

        self.step_closer(10)
        self.assertEqual(self.heads(), [15, 20])
        b.keys("s")
        b.wait_for(lambda: self.numbers("HP")[1] < 300, "a QUAN to hit")
        b.wait_for(self.heads, "the QUAN to end")
        hp, ep = self.numbers("HP"), self.numbers("EP")
        self.save_as("game1")
        self.assertIn("GAME1.ZKF", self.page_state(
            "[...document.querySelectorAll('#save-list .name')].map(e => e.textContent)"))

        b.reload()
        b.wait_text("GAME MENU")
        b.keys("2")
        b.wait_text("FILE NAME:")
        self.assertIn("GAME1.ZKF", self.rows())  # the listing, one name a row
        b.type_line("")
        self.start_bout("CARL", "DORA")
        self.load("game1")
        b.wait_text("Press 'P'")
        b.wait_for(lambda: self.numbers("HP") == hp, "the loaded HP")
        self.assertEqual(self.numbers("EP"), ep)

        self.knock_out_player2()
        b.wait_text("4.EXIT")
        self.assertIn("ALICE  IS THE WINNER!", b.screen())
        b.keys("4")
        b.wait_text("GAME  EXIT")
        b.wait_for(lambda: self.page_state("!document.getElementById('ended').hidden"),
                   "the page to offer a new start")
        self.assertEqual(self.page_state("document.getElementById('ended-text').textContent"),
                         "The game has ended.")
        b.driver.find_element("id", "restart").click()
        b.wait_text("GAME MENU")

    @unittest.skipUnless(os.access(TERMINAL_GAME, os.X_OK), "the terminal build is not built")
    def test_downloaded_save_is_what_the_terminal_build_saves_of_it(self):
        b = self.browser
        self.start_bout("ANNA", "BEN")
        self.step_closer(2)
        self.save_as("round")
        b.driver.find_element("css selector", "button.download[data-save='ROUND.ZKF']").click()
        path = os.path.join(self.downloads, "ROUND.ZKF")
        b.wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, "the download")
        with open(path, "rb") as f:
            downloaded = f.read()
        self.assertEqual(downloaded, saved_game("ANNA", "BEN", 300, 300, 100, 100, 7, 28))

        directory = tempfile.mkdtemp(prefix="zk-web-terminal-")
        self.addCleanup(shutil.rmtree, directory, True)
        shutil.copy(path, directory)
        game = TerminalGame(TERMINAL_GAME, directory)
        self.addCleanup(game.stop)
        at = game.start_bout(("X", "Y"))
        # The terminal draws only what changed, so a text is looked for by what differs.
        for choice, name, done in (("4", "round", "Loading is ready!"),
                                   ("5", "again", "Saving is ready!")):
            game.send("p")
            at = game.wait_text("7.EXIT", at)
            game.send(choice)
            at = game.wait_text("NAME:", at)
            game.send(name + "\r")
            at = game.wait_text(done, at)
            at = game.wait_text("Press 'P'", at)
        with open(os.path.join(directory, "AGAIN.ZKF"), "rb") as f:
            self.assertEqual(f.read(), downloaded)

    def message(self):
        return self.page_state("document.getElementById('save-message').textContent")

    def open_from_disk(self, file_name, content, answer=None, note=None):
        """Opens a file from the disk in the sidebar; answer says yes (True) or no (False)
        when the page asks; waits for the note (by default that the file is ready)."""
        folder = tempfile.mkdtemp(prefix="zk-web-upload-")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, file_name)
        with open(path, "wb") as f:
            f.write(content)
        b = self.browser
        self.page_state("(() => { document.getElementById('save-message').textContent = ''; })()")
        chooser = b.driver.find_element("id", "open-save")
        b.wait_for(chooser.is_enabled, "the saved games to be read")
        chooser.send_keys(path)
        if answer is not None:
            self.answer(answer)
        note = note or f"{file_name.upper()} is ready"
        b.wait_for(lambda: note in self.message(), repr(note))
        return self.message()

    def answer(self, yes):
        """Answers the page's question, and returns it."""
        alert = self.browser.wait_for(self.alert, "the page to ask")
        question = alert.text
        if yes:
            alert.accept()
        else:
            alert.dismiss()
        return question

    def alert(self):
        try:
            return self.browser.driver.switch_to.alert
        except NoAlertPresentException:
            return None

    def listed(self):
        return self.page_state(LISTED)

    def test_opened_files_are_checked_before_they_replace_anything(self):
        good = saved_game("KARA", "LEVI", 120, -7, 33, 5, 8, 20)
        self.open_from_disk("keep.zkf", good)
        refused = [
            ("keep.zkf", b"", "keep.zkf was not opened: it has 0 bytes"),
            ("keep.zkf", bytes(range(7, 250)) * 5, "keep.zkf was not opened: it is not a saved"),
            ("keep.zkf", b"ABCDEFGH\n", "keep.zkf was not opened: it has 9 bytes"),
            ("toolongname.zkf", good, "toolongname.zkf was not opened: a saved game is named"),
            ("a+b.zkf", good, "a+b.zkf was not opened: a saved game is named"),
        ]
        for name, content, note in refused:
            self.assertIn(note, self.open_from_disk(name, content, note=note))
        self.assertEqual(self.listed(), ["KEEP.ZKF"])
        self.start_bout("X", "Y")
        self.load("keep")
        self.browser.wait_text("KARA  IS THE WINNER!")  # the file kept as it was

    def test_replacing_a_save_asks_first_and_a_copy_number_is_dropped(self):
        first = saved_game("ANN", "BO", 300, 300, 100, 100, 7, 28)
        second = saved_game("CY", "DI", 1, -1, 0, 0, 8, 20)
        self.open_from_disk("ROUND1.ZKF", first)
        for yes, want in ((False, first), (True, second)):
            self.open_from_disk("ROUND1 (1).ZKF", second, answer=yes,
                                note="ROUND1.ZKF is ready" if yes else "ROUND1.ZKF was kept")
            self.assertEqual(self.listed(), ["ROUND1.ZKF"])
            self.assertEqual(bytes(self.page_state(
                "Array.from(zkPage.fs.readFile('/saves/ROUND1.ZKF'))")), want)

    def test_a_save_is_downloaded_and_deleted_after_a_question(self):
        b = self.browser
        content = saved_game("ANN", "BO", 300, 300, 100, 100, 7, 28)
        self.open_from_disk("gone.zkf", content)
        self.open_from_disk("stay.zkf", content)
        b.driver.find_element("css selector", "button.download[data-save='GONE.ZKF']").click()
        path = os.path.join(self.downloads, "GONE.ZKF")
        b.wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, "the download")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), content)
        delete = "button.delete[data-save='GONE.ZKF']"
        b.driver.find_element("css selector", delete).click()
        self.assertIn("Delete the saved game GONE.ZKF?", self.answer(False))
        self.assertEqual(self.listed(), ["GONE.ZKF", "STAY.ZKF"])
        b.driver.find_element("css selector", delete).click()
        self.answer(True)
        b.wait_for(lambda: self.listed() == ["STAY.ZKF"], "the save to go")
        b.wait_for(lambda: self.page_state("zkPage.synced"), "the store to have it")
        b.reload()
        b.wait_text("GAME MENU")
        b.keys("2")
        b.wait_text("FILE NAME:")
        self.assertNotIn("GONE.ZKF", self.rows())
        self.assertIn("STAY.ZKF", self.rows())

    def test_a_save_opened_from_the_disk_is_loaded(self):
        b = self.browser
        self.open_from_disk("prep.zkf", saved_game("KARA", "LEVI", 120, -7, 33, 5, 8, 20))
        self.start_bout("X", "Y")
        self.load("prep")
        b.wait_text("4.EXIT")
        self.assertIn("KARA  IS THE WINNER!", b.screen())
        self.assertIn("   HP : 120", self.rows())
        self.assertIn("   EP : 33", self.rows())
        # The note about the opened file does not outlive the game it was for.
        b.wait_for(lambda: self.page_state(
            "document.getElementById('save-message').textContent === ''"), "the note to go")


    def test_saves_in_a_row_are_kept_without_a_word_of_loss(self):
        b = self.browser
        # Every note the sidebar shows, however briefly.
        self.page_state("""(() => {
            window.zkNotes = [];
            const message = document.getElementById('save-message');
            new MutationObserver(() => zkNotes.push(message.textContent))
                .observe(message, { childList: true, characterData: true, subtree: true });
        })()""")
        self.start_bout("ADA", "BOB")
        names = [f"t{i}" for i in range(4)]
        for name in names:
            self.save_as(name)
        listed = LISTED
        self.assertEqual([n for n in self.page_state("zkNotes") if "did not keep" in n], [])
        b.reload()
        b.wait_text("GAME MENU")
        b.wait_for(lambda: self.page_state(listed), "the kept saves to be listed")
        for name in names:
            self.assertIn(f"{name.upper()}.ZKF", self.page_state(listed))
        self.start_bout("CY", "DI")
        self.load("t3")

    def test_the_error_screen_ends_the_game_and_the_page_offers_a_new_start(self):
        b = self.browser
        # A stored length of 0x4241 (the letters "AB") is more than a record holds. The page
        # refuses such a file from the disk, so it is put in the game's folder directly.
        b.wait_text("GAME MENU")
        self.page_state("zkPage.fs.writeFile('/saves/TEXT.ZKF', 'ABCDEFGH\\n')")
        b.keys("2")
        b.wait_text("FILE NAME:")
        b.type_line("text")
        b.wait_text("ERROR CODE:  59")
        self.assertTrue(self.page_state("document.getElementById('ended').hidden"))
        b.keys(" ")
        b.wait_for(lambda: self.page_state("!document.getElementById('ended').hidden"),
                   "the page to offer a new start")
        self.assertEqual(self.page_state("document.getElementById('ended-text').textContent"),
                         "The game has ended after an error.")
        b.driver.find_element("id", "restart").click()
        b.wait_text("GAME MENU")


class BlockedStorageTest(PagePlay, unittest.TestCase):
    """A browser that refuses the page its storage: the game plays on, and the page says in
    one sentence that saves last only while it is open."""

    def test_a_blocked_storage_is_named_and_the_game_still_saves(self):
        server = Server()
        self.addCleanup(server.stop)
        downloads = tempfile.mkdtemp(prefix="zk-web-downloads-")
        self.addCleanup(shutil.rmtree, downloads, True)
        self.browser = Browser(downloads, prefs={
            "profile.default_content_setting_values.cookies": 2})
        self.addCleanup(self.browser.quit)
        b = self.browser
        b.driver.get(server.url)
        b.wait_text("GAME MENU")
        message = self.page_state("document.getElementById('save-message').textContent")
        self.assertEqual(message, "The browser refuses this page its storage (a private window "
                         "or blocked site data does that): saved games last only until the "
                         "page is closed.")
        self.start_bout("ANN", "BEN")
        self.pause_and_choose("5")
        b.type_line("here")
        b.wait_text("Saving is ready!")
        b.wait_for(lambda: self.page_state(LISTED) == ["HERE.ZKF"], "the save to be listed")


class PlainServer:
    """The site from a static server that sends no headers of its own, as most hosts do."""

    def __init__(self, test):
        handler = functools.partial(QuietHandler, directory=SITE)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        test.addCleanup(server.server_close)
        test.addCleanup(server.shutdown)
        self.port = server.server_address[1]


class StaticHostTest(PagePlay, unittest.TestCase):
    """Served with no isolation headers, the page isolates itself through its own service
    worker; under a plain-http name that is not localhost it says what it needs."""

    def browser_for(self, *flags):
        downloads = tempfile.mkdtemp(prefix="zk-web-downloads-")
        self.addCleanup(shutil.rmtree, downloads, True)
        self.browser = Browser(downloads, flags)
        self.addCleanup(self.browser.quit)
        return self.browser

    def test_a_plain_static_server_plays_the_whole_game(self):
        port = PlainServer(self).port
        b = self.browser_for()
        b.driver.get(f"http://127.0.0.1:{port}/")
        b.wait_text("Z A R N   K E V O T")
        self.assertTrue(self.page_state("crossOriginIsolated"))
        self.start_bout("ANN", "BEN")
        self.step_closer(10)  # within a QUAN's reach, both players' keys
        heads = self.heads()
        self.save_as("static")
        b.reload()
        b.wait_text("GAME MENU")
        self.start_bout("CY", "DI")
        self.load("static")
        b.wait_text("Press 'P'")
        b.wait_for(lambda: self.heads() == heads, "the loaded fighters")
        self.knock_out_player2()
        b.wait_text("ANN  IS THE WINNER!")

    def test_plain_http_under_a_name_asks_for_https_or_localhost(self):
        port = PlainServer(self).port
        b = self.browser_for("--host-resolver-rules=MAP zarnkevot.test 127.0.0.1")
        b.driver.get(f"http://zarnkevot.test:{port}/")
        status = b.wait_for(lambda: self.page_state(
            "document.getElementById('status').textContent.includes('https') && "
            "document.getElementById('status').textContent"), "the page to say what it needs")
        self.assertEqual(status, "This game needs a secure page: open it over https, or at "
                         "localhost on this computer.")
        self.assertTrue(self.page_state("document.getElementById('ended').hidden"))
        self.assertFalse(self.page_state("crossOriginIsolated"))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


if __name__ == "__main__":
    unittest.main()
