#!/usr/bin/env python3
"""Serves a folder with the headers that make a page cross-origin isolated, which the game's
shared memory needs. Usage: web_server.py FOLDER [PORT]; port 0 takes any free port. Prints
the address once it listens.

It answers GET and HEAD for the regular files inside FOLDER and nothing else: a path that
leaves the folder (traversal, a link to a file outside it), holds a NUL or names no regular
file gets 404. One event loop serves every connection, so idle ones cost a few kilobytes and
no thread; a connection that sends nothing for a few seconds is closed."""

import asyncio
import email.utils
import mimetypes
import os
import posixpath
import resource
import sys
import urllib.parse

IDLE_SECONDS = 5          # a browser reconnects at once; an idle socket is only a cost
HEADER_LIMIT = 16 * 1024  # a request line and headers past this are not a page's
BACKLOG = 1024            # a burst of connects waits in the kernel, not in a retry
CHUNK = 256 * 1024

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".mjs": "text/javascript",
         ".json": "application/json", ".webmanifest": "application/manifest+json"}
ISOLATION = (("Cross-Origin-Opener-Policy", "same-origin"),
             ("Cross-Origin-Embedder-Policy", "require-corp"),
             ("Cross-Origin-Resource-Policy", "same-origin"),
             ("Cache-Control", "no-cache"))
REASONS = {200: "OK", 400: "Bad Request", 404: "Not Found", 405: "Method Not Allowed",
           431: "Request Header Fields Too Large"}


def file_for(root, target):
    """The real path of the regular file inside root that the request target names, or None.
    root is a real path already."""
    path = urllib.parse.urlsplit(target).path
    try:
        path = urllib.parse.unquote(path, errors="strict")
    except UnicodeDecodeError:
        return None
    if "\0" in path or not path.startswith("/"):
        return None
    path = posixpath.normpath(path).lstrip("/")
    if path.startswith(".."):
        return None
    candidate = os.path.realpath(os.path.join(root, path))
    if os.path.isdir(candidate):
        candidate = os.path.join(candidate, "index.html")
    if os.path.commonpath([root, candidate]) != root or not os.path.isfile(candidate):
        return None  # a link out of the folder is as absent as a file that is not there
    return candidate


def content_type(path):
    extension = os.path.splitext(path)[1].lower()
    return TYPES.get(extension) or mimetypes.guess_type(path)[0] or "application/octet-stream"


def head_bytes(status, headers):
    lines = [f"HTTP/1.1 {status} {REASONS[status]}"]
    lines += [f"{name}: {value}" for name, value in (*headers, *ISOLATION)]
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")


async def read_request(reader):
    """The request line and headers as (method, target, version, {name: value}), or None at
    the end of the connection. Raises TimeoutError when the client stays silent."""
    block = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), IDLE_SECONDS)
    lines = block.decode("latin-1").split("\r\n")
    parts = lines[0].split(" ")
    if len(parts) != 3 or not parts[2].startswith("HTTP/1."):
        raise ValueError("not an HTTP/1 request line")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        if name:
            headers[name.strip().lower()] = value.strip()
    return parts[0], parts[1], parts[2], headers


async def send_file(writer, path, with_body):
    size = os.path.getsize(path)
    modified = email.utils.formatdate(os.path.getmtime(path), usegmt=True)
    writer.write(head_bytes(200, (("Content-Type", content_type(path)),
                                  ("Content-Length", str(size)),
                                  ("Last-Modified", modified))))
    if with_body:
        with open(path, "rb") as file:
            while chunk := file.read(CHUNK):
                writer.write(chunk)
                await writer.drain()
    await writer.drain()


async def send_error(writer, status):
    body = f"{status} {REASONS[status]}\n".encode()
    writer.write(head_bytes(status, (("Content-Type", "text/plain"),
                                     ("Content-Length", str(len(body))))) + body)
    await writer.drain()


async def answer(root, reader, writer):
    """One request; False when the connection is to end."""
    try:
        method, target, version, headers = await read_request(reader)
    except (asyncio.IncompleteReadError, TimeoutError, ConnectionError):
        return False
    except (asyncio.LimitOverrunError, ValueError):
        await send_error(writer, 400)
        return False
    if method not in ("GET", "HEAD"):
        await send_error(writer, 405)
        return False
    path = file_for(root, target)
    if path is None:
        await send_error(writer, 404)
    else:
        try:
            await send_file(writer, path, method == "GET")
        except OSError:  # removed or unreadable between the look and the read
            return False
    closing = headers.get("connection", "").lower()
    return closing != "close" and (version != "HTTP/1.0" or closing == "keep-alive")


async def serve_connection(root, reader, writer):
    try:
        while await answer(root, reader, writer):
            pass
    except ConnectionError:
        pass
    finally:
        writer.close()


async def serve(folder, port):
    root = os.path.realpath(folder)
    server = await asyncio.start_server(
        lambda r, w: serve_connection(root, r, w), "127.0.0.1", port,
        limit=HEADER_LIMIT, backlog=BACKLOG)
    print(f"http://127.0.0.1:{server.sockets[0].getsockname()[1]}/", flush=True)
    async with server:
        await server.serve_forever()


def allow_many_connections():
    # Each connection is a descriptor; the soft limit (often 1024) may rise to the hard one.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < hard:
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def main():
    allow_many_connections()
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    try:
        asyncio.run(serve(folder, port))
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
