"""Drives headless Firefox through its own remote protocol, WebDriver BiDi over a WebSocket
(--remote-debugging-port), with no driver program in between: a fresh profile, the page
opened, keys pressed, and what the screen element shows read back."""

import asyncio
import json
import os
import re
import shutil
import subprocess
import tempfile
import time

import websockets

from browser import ScreenWaits

TIMEOUT = float(os.environ.get("ZK_WEB_TIMEOUT", "60"))

# WebDriver's names for keys that type no character.
KEYS = {"enter": "\ue007", "escape": "\ue00c", "insert": "\ue016"}
KEYS.update({f"numpad{d}": chr(0xE01A + d) for d in range(10)})

# Quiet, first-run-free preferences for a profile that only serves tests.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.aboutwelcome.enabled": False,
    "dom.disable_beforeunload": True,
}


def firefox_path():
    for name in ("firefox-esr", "firefox"):
        found = shutil.which(name)
        if found:
            return found
    return None


class BidiError(RuntimeError):
    pass


class Firefox(ScreenWaits):
    """One headless Firefox with its own profile, and one browsing context in it."""

    def __init__(self, width=1280, height=800, binary=None, prefs=None):
        self.profile = tempfile.mkdtemp(prefix="zk-firefox-profile-")
        with open(os.path.join(self.profile, "user.js"), "w") as out:
            for name, value in {**PREFERENCES, **(prefs or {})}.items():
                out.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        # Firefox says on its error output where it listens; a file never fills as a pipe can.
        self.log = os.path.join(self.profile, "firefox.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(
                [binary or firefox_path(), "--headless", "--no-remote", "--profile", self.profile,
                 "--remote-debugging-port", "0", "about:blank"],
                stdout=subprocess.DEVNULL, stderr=log,
                env={**os.environ, "MOZ_CRASHREPORTER_DISABLE": "1"})
        self.loop = asyncio.new_event_loop()
        asyncio.set_event_loop(self.loop)  # this websockets finds its loop there
        self.next_id = 0
        try:
            address = self._listening_address()
            self.socket = self._run(self._connect(f"{address}/session"))
            self.command("session.new", capabilities={})
            self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]
            self.command("browsingContext.setViewport", context=self.context,
                         viewport={"width": width, "height": height})
        except BaseException:
            self.quit()
            raise

    def _listening_address(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline and self.process.poll() is None:
            with open(self.log) as log:
                found = re.search(r"WebDriver BiDi listening on (ws://\S+)", log.read())
            if found:
                return found.group(1)
            time.sleep(0.05)
        with open(self.log) as log:
            raise BidiError("Firefox did not open its remote protocol:\n" + log.read())

    def _connect(self, url):
        return websockets.connect(url, max_size=None, open_timeout=TIMEOUT)

    def _run(self, awaitable):
        return self.loop.run_until_complete(asyncio.wait_for(awaitable, TIMEOUT))

    def command(self, method, **params):
        """Sends one command and returns its result; events that come between are dropped."""
        self.next_id += 1
        ident = self.next_id
        self._run(self.socket.send(json.dumps({"id": ident, "method": method,
                                               "params": params})))
        while True:
            message = json.loads(self._run(self.socket.recv()))
            if message.get("id") != ident:
                continue
            if message.get("type") == "error":
                raise BidiError(f"{method}: {message.get('error')}: {message.get('message')}")
            return message["result"]

    def quit(self):
        try:
            if getattr(self, "socket", None):
                try:
                    self.command("session.end")
                except (BidiError, websockets.WebSocketException, asyncio.TimeoutError):
                    pass
                self._run(self.socket.close())
        finally:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.loop.close()
            shutil.rmtree(self.profile, ignore_errors=True)

    # ---- the page ----

    def open(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="none")

    def reload(self):
        self.command("browsingContext.reload", context=self.context, wait="none")

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (strings, numbers, booleans)."""
        result = self.command("script.evaluate", expression=expression, awaitPromise=False,
                              target={"context": self.context})
        if result.get("type") == "exception":
            raise BidiError(result["exceptionDetails"].get("text", "exception"))
        return result["result"].get("value")

    def screen(self):
        return self.evaluate(
            "(document.getElementById('screen') || {}).textContent || ''")

    def keys(self, *keys):
        """Presses keys one after the other: characters, or names from KEYS."""
        actions = []
        for key in keys:
            for ch in KEYS.get(key, key):
                actions += [{"type": "keyDown", "value": ch}, {"type": "keyUp", "value": ch}]
        self.command("input.performActions", context=self.context,
                     actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def type_line(self, text):
        self.keys(text, "enter")
