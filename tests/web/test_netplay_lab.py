"""The network lab itself (netlab.py): that it goes away whole, and that the pages' traffic
crosses its wirefilter, with Firefox as a guest far away."""

import os
import subprocess
import time
import unittest

from browser import Keys
import netlab
from netlab import Lab, LabTest
from test_netplay import Player


def namespaces():
    out = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True).stdout
    return {line.split()[0] for line in out.splitlines() if line.strip()}


class LabCleanupTest(unittest.TestCase):
    def setUp(self):
        reason = netlab.unavailable()
        if reason:
            self.skipTest(reason)

    def test_close_removes_the_namespaces_and_ends_the_processes(self):
        lab = Lab(50, 2)
        try:
            made = {lab.namespace("one", "near").name, lab.namespace("two", "far").name}
            self.assertLessEqual(made, namespaces())
            processes = list(lab.processes)
            folder = lab.dir
        finally:
            lab.close()
        self.assertFalse(made & namespaces())
        self.assertTrue(all(process.poll() is not None for process in processes))
        self.assertFalse(os.path.exists(folder))

    def test_a_lab_that_fails_half_made_is_removed_too(self):
        lab = Lab()
        try:
            first = lab.namespace("same", "near").name
            with self.assertRaises(subprocess.CalledProcessError):
                lab.namespace("same", "far")  # the name is taken
        finally:
            lab.close()
        self.assertNotIn(first, namespaces())


class FarAwayFirefoxGuestTest(LabTest):
    """A Firefox guest behind 150 ms of round trip and 2% loss each way."""

    round_trip_ms = 150
    loss_percent = 2

    def test_the_guest_meets_by_the_code_and_each_key_crosses_the_wirefilter(self):
        self.broker = self.pages.broker()
        host = Player(self, "host", "near")
        guest = Player(self, "guest", "far", "firefox")
        host.open(host.url)
        host.browser.wait_text("GAME MENU")
        host.click("far-host")
        link = host.browser.wait_for(lambda: "#zk-room=" in host.value("far-link") and
                                     host.value("far-link"), "the link with the code")
        guest.open(link)
        host.wait_status("is connected")
        guest.browser.wait_text("GAME MENU")
        host.browser.keys("1")
        for name in ("ANN", "BEN", "Y"):
            host.browser.wait_for(lambda: host.state("zkPage.frame.mark.shape"), "a prompt")
            host.browser.type_line(name)
        for page in (host, guest):
            page.browser.wait_for(page.heads, "both fighters standing")
        shown = []
        for i, (key, change) in enumerate([(Keys.NUMPAD4, -1), ("6", 1)] * 2):
            before = host.heads()
            pressed = time.monotonic()
            guest.browser.keys(key)
            guest.browser.wait_for(lambda: guest.heads() == [before[0], before[1] + change],
                                   f"the guest's step {i + 1} on its screen")
            shown.append((time.monotonic() - pressed) * 1000)
            host.browser.wait_for(lambda: host.heads() == [before[0], before[1] + change],
                                  f"the guest's step {i + 1} on the host's screen")
        # No step reached the guest's screen sooner than a round trip through the filter.
        self.assertGreaterEqual(min(shown), self.round_trip_ms, shown)


if __name__ == "__main__":
    unittest.main()
