#!/usr/bin/env python3
"""Measures playing with someone far away on one machine, in one run: two headless Chromium
browsers, the host's page and the guest's opened from its link, meeting by the room code
through an MQTT broker on loopback (tests/web/local_broker.js), with no STUN server. Prints
how long the connection takes, how long a key of the guest's takes to show on the guest's
screen (beside a key of the host's on the host's own), and the bytes a second the host sends
during a bout."""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import Browser, Keys, Server  # noqa: E402
from test_netplay import WEBRTC_FLAGS, LocalBroker  # noqa: E402

STEPS = 200


def script(browser, expression):
    return browser.driver.execute_script(f"return {expression}")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def wait_growth(browser, expression, count, what):
    browser.wait_for(lambda: script(browser, expression) > count, what)


def open_with_local_settings(browser, server, broker, url):
    """The page's settings first (the local broker, no STUN), so nothing public is asked."""
    browser.driver.get(server.url + "unifont-copyright.txt")
    script(browser, f"localStorage.setItem('zk-netplay-brokers', {broker.url!r})")
    script(browser, "localStorage.setItem('zk-netplay-ice', '')")
    browser.driver.get(url)


def main():
    server = Server()
    broker = LocalBroker()
    host = Browser(tempfile.mkdtemp(prefix="zk-net-host-"), WEBRTC_FLAGS)
    guest = Browser(tempfile.mkdtemp(prefix="zk-net-guest-"), WEBRTC_FLAGS)
    try:
        open_with_local_settings(host, server, broker, server.url)
        host.wait_text("GAME MENU")
        wall = time.monotonic()
        host.driver.find_element("id", "far-host").click()
        link = host.wait_for(lambda: script(host, "document.getElementById('far-link').value"),
                             "the link")
        open_with_local_settings(guest, server, broker, link)
        guest.wait_text("GAME MENU")
        wall = (time.monotonic() - wall) * 1000
        h = script(host, "zkNetplay.hosting.times")
        g = script(guest, "zkNetplay.joining.times")

        host.keys("1")
        for name in ("ALICE", "BOB", "Y"):
            host.wait_for(lambda: script(host, "zkPage.frame.mark.shape"), "a prompt")
            host.type_line(name)
            host.wait_for(lambda: not script(host, "zkPage.frame.mark.shape") or
                          script(host, "zkPage.frame.mark.row") > 4, "the next line")
        guest.wait_text("Press 'P'")

        # Key to screen: steps of player 2 from the guest and of player 1 from the host, each
        # in an idle frame and shown by the next frame.
        script(guest, "zkNetplay.session.figures.keyToScreen = []")
        script(host, "zkPage.figures.keyToScreen = []")
        for i in range(STEPS):
            count = script(guest, "zkNetplay.session.figures.keyToScreen.length")
            guest.keys(Keys.NUMPAD4 if i % 2 == 0 else "6")
            wait_growth(guest, "zkNetplay.session.figures.keyToScreen.length", count, "a step")
            time.sleep(0.01)
        for i in range(STEPS // 4):
            count = script(host, "zkPage.figures.keyToScreen.length")
            host.keys("d" if i % 2 == 0 else "a")
            wait_growth(host, "zkPage.figures.keyToScreen.length", count, "a step")
        guest_ms = script(guest, "zkNetplay.session.figures.keyToScreen")
        host_ms = script(host, "zkPage.figures.keyToScreen")

        # Bytes a second: a stretch of a bout with steps, QUANs and a DA JUE, then a rest.
        def sent():
            return script(host, "(() => { const f = [...zkNetplay.hosting.peers.values()][0]"
                                ".session.figures; return [performance.now(), f.bytes, "
                                "f.frames * (10 + zkPage.frame.cells.length), "
                                "f.frames]; })()")
        before = sent()
        for key in ["s", "5", "d", "4", "s", "5", "q", "7", "x", "e", "9", "s", "5"]:
            (guest if key.isdigit() else host).keys(key)
            time.sleep(1.2)
        after = sent()
        time.sleep(5)
        rest = sent()
    finally:
        host.quit()
        guest.quit()
        broker.stop()
        server.stop()

    seconds = (after[0] - before[0]) / 1000
    print("Playing with someone far away: two headless Chromiums on one machine, a local "
          "broker, no STUN")
    print(f"  room code and link made                {h['link'] - h['start']:8.1f} ms, "
          f"{len(link) - len(server.url)} characters after the address")
    print(f"  link opened to the guest's role        {g['connected'] - g['start']:8.1f} ms")
    print(f"  click to the guest's first screen      {wall:8.1f} ms (the link handed over at once)")
    print(f"  guest key to guest screen              {statistics.median(guest_ms):8.1f} ms "
          f"median, {percentile(guest_ms, 99):.1f} ms p99 ({len(guest_ms)} keys)")
    print(f"  host key to host screen                {statistics.median(host_ms):8.1f} ms "
          f"median, {percentile(host_ms, 99):.1f} ms p99 ({len(host_ms)} keys)")
    print(f"  during a bout ({seconds:.1f} s, {after[3] - before[3]} frames):  "
          f"{(after[1] - before[1]) / seconds:8.0f} bytes/s sent, "
          f"{(after[2] - before[2]) / seconds:.0f} bytes/s the frames would be raw")
    print(f"  at rest for 5 s                        {(rest[1] - after[1]) / 5:8.0f} bytes/s "
          f"({rest[3] - after[3]} frames)")


if __name__ == "__main__":
    main()
