"""Pictures of the browser page for the README, at 1280 x 800 in headless Chromium: the title,
player entry with the edit mark, the help screen and a bout with a DA JUE beam; and the title
on screens of other sizes (a phone held upright and sideways, two laptops' and a desktop's),
as page-WIDTHxHEIGHT.png.

Usage: page_pictures.py FOLDER [sizes]   (the built site is served from build-web/site;
       "sizes" takes only the pictures of other sizes)
"""

import base64
import os
import sys

from browser import Browser, Server

BEAM_ROW = 15  # the figures' row of the bout screen, from 0


def beam_cells(screen):
    rows = screen.split("\n")
    return rows[BEAM_ROW].count("-") if len(rows) > BEAM_ROW else 0


def save(browser, folder, name):
    shot = browser.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    print(path)


# CSS pixels, device pixels a CSS pixel, and whether it is a phone.
SIZES = ((390, 844, 3, True), (844, 390, 3, True), (1366, 768, 1, False),
         (1920, 1080, 1, False))


def sized_pictures(folder, server):
    b = Browser(os.path.join(folder, ".downloads"))
    try:
        for width, height, ratio, mobile in SIZES:
            b.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": ratio,
                "mobile": mobile})
            b.driver.get(server.url)
            b.wait_text("GAME  START...")
            # The picture is fitted again at the next frame after its room changes.
            b.driver.execute_async_script(
                "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
            save(b, folder, f"page-{width}x{height}.png")
    finally:
        b.quit()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "docs"
    os.makedirs(folder, exist_ok=True)
    server = Server()
    if sys.argv[2:] == ["sizes"]:
        try:
            sized_pictures(folder, server)
        finally:
            server.stop()
        return 0
    downloads = os.path.join(folder, ".downloads")
    b = Browser(downloads)
    try:
        b.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False})
        b.driver.get(server.url)
        b.wait_text("GAME  START...")
        save(b, folder, "page-title.png")

        b.wait_text("GAME MENU")
        b.keys("3")
        b.wait_text("PRESS ANY KEYS TO RETURN.")
        b.wait_for(lambda: b.driver.execute_script(
            "return document.getElementById('canvas').width % 640 === 0 && "
            "document.getElementById('canvas').height % 480 === 0"), "the help screen's size")
        save(b, folder, "page-help.png")
        b.keys(" ")

        b.wait_text("GAME MENU")
        b.keys("1")
        b.wait_text("ENTER PERSON 1 NAME:")
        b.keys("ALICE")
        b.wait_text("NAME:  ALICE")
        b.wait_for(lambda: b.driver.execute_script("return zkPage.frame.mark.shape"),
                   "the edit mark")
        save(b, folder, "page-entry.png")
        b.type_line("")
        b.wait_text("ENTER PERSON 2 NAME:")
        b.type_line("BOB")
        b.wait_text("(Y/N):")
        b.type_line("Y")
        b.wait_text("Press 'P'")

        # The beam is drawn in steps; a picture counts when the beam stands before and after.
        for _ in range(3):
            b.keys("x")
            b.wait_for(lambda: beam_cells(b.screen()) >= 10, "a DA JUE beam")
            save(b, folder, "page-da-jue.png")
            if beam_cells(b.screen()) >= 10:
                break
            b.wait_for(lambda: beam_cells(b.screen()) == 0, "the beam to end")
        else:
            raise RuntimeError("the DA JUE beam went before its picture was taken")
        sized_pictures(folder, server)
    finally:
        b.quit()
        server.stop()
        if os.path.isdir(downloads):
            os.rmdir(downloads)


if __name__ == "__main__":
    sys.exit(main())
