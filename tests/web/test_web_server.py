"""The local server of scripts/web.sh: what it answers, and what it refuses to keep."""

import os
import socket
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(ROOT, "scripts", "web_server.py")


class Served:
    """The server on a folder of its own with a file, a link inside and a link out of it."""

    def __enter__(self):
        self.folder = tempfile.TemporaryDirectory()
        self.outside = tempfile.NamedTemporaryFile()
        site = self.folder.name
        os.mkdir(os.path.join(site, "sub"))
        for name, text in (("index.html", "page"), ("game.js", "engine"),
                           ("sub/index.html", "inner")):
            with open(os.path.join(site, name), "w") as file:
                file.write(text)
        os.symlink("game.js", os.path.join(site, "linked.js"))
        os.symlink(self.outside.name, os.path.join(site, "out"))
        os.symlink("/", os.path.join(site, "system"))
        self.process = subprocess.Popen([sys.executable, SERVER, site, "0"],
                                        stdout=subprocess.PIPE, text=True)
        address = self.process.stdout.readline().strip()
        self.port = int(address.rstrip("/").rsplit(":", 1)[1])
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        self.outside.close()
        self.folder.cleanup()

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=15)


def reply(connection, request):
    connection.sendall(request.encode("latin-1"))
    data = b""
    while b"\r\n\r\n" not in data:
        more = connection.recv(4096)
        if not more:
            break
        data += more
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = dict(line.split(": ", 1) for line in lines[1:] if ": " in line)
    length = int(headers.get("Content-Length", 0))
    while len(body) < length and not request.startswith("HEAD"):
        more = connection.recv(4096)
        if not more:
            break
        body += more
    return int(lines[0].split(" ")[1]) if lines[0] else 0, headers, body


def get(server, path, method="GET"):
    with server.connect() as connection:
        return reply(connection, f"{method} {path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")


class WebServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Served().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def test_files_inside_the_site_and_nothing_else(self):
        cases = [
            ("/", 200, b"page"), ("/game.js", 200, b"engine"), ("/game.js?v=1", 200, b"engine"),
            ("/sub/", 200, b"inner"), ("/linked.js", 200, b"engine"),
            ("/out", 404, None), ("/system/etc/passwd", 404, None),
            ("/../../etc/passwd", 404, None), ("/..%2f..%2fetc%2fpasswd", 404, None),
            ("/%2e%2e/%2e%2e/etc/passwd", 404, None), ("/game.js%00", 404, None),
            ("/%00", 404, None), ("/%ff%fe", 404, None), ("/missing.js", 404, None),
            ("/sub", 200, b"inner"),
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                got, headers, content = get(self.server, path)
                self.assertEqual(got, status)
                self.assertEqual(headers.get("Cross-Origin-Embedder-Policy"), "require-corp")
                if body is not None:
                    self.assertEqual(content, body)

    def test_types_heads_and_methods(self):
        status, headers, body = get(self.server, "/game.js", "HEAD")
        self.assertEqual((status, headers["Content-Type"], headers["Content-Length"], body),
                         (200, "text/javascript", "6", b""))
        self.assertEqual(get(self.server, "/game.js", "POST")[0], 405)

    def test_one_connection_serves_requests_in_turn(self):
        with self.server.connect() as connection:
            for path in ("/game.js", "/", "/missing.js"):
                status, _, _ = reply(connection, f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n")
                self.assertEqual(status, 404 if "missing" in path else 200)

    def test_an_idle_connection_is_closed(self):
        with self.server.connect() as idle:
            self.assertEqual(idle.recv(1), b"")  # before the client's 15 s timeout

    def test_an_oversized_request_is_refused(self):
        with self.server.connect() as connection:
            status, _, _ = reply(connection, "GET /" + "a" * 20000 + " HTTP/1.1\r\n\r\n")
            self.assertEqual(status, 400)

    def test_a_burst_of_connects_is_answered(self):
        connections = [self.server.connect() for _ in range(300)]
        try:
            for connection in connections:
                connection.sendall(b"GET /game.js HTTP/1.1\r\nHost: x\r\n\r\n")
            for connection in connections:
                self.assertEqual(reply(connection, "")[0], 200)
        finally:
            for connection in connections:
                connection.close()


if __name__ == "__main__":
    unittest.main()
