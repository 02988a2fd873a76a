#!/usr/bin/env python3
"""Serves a folder of static files on 127.0.0.1 as a web host should serve the page: a file's
precompressed copy (.br, else .gz) to a browser that accepts it, with its Content-Encoding, the
.wasm as application/wasm, and the service worker and the start page never from a stale cache.

Usage: tools/web-serve.py FOLDER [PORT]   (PORT 0 picks a free one; the address is printed)
"""
import email.utils
import http.server
import os
import pathlib
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".css": "text/css; charset=utf-8",
}
# Files that name the others; a browser must ask for them again to see a new build.
REVALIDATE = {"index.html", "sw.js", "manifest.webmanifest", ""}


class Handler(http.server.BaseHTTPRequestHandler):
    root = pathlib.Path(".")
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if os.environ.get("KRC_WEB_SERVE_LOG"):
            super().log_message(format, *args)

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/")
        if name == "" or name.endswith("/"):
            name += "index.html"
        path = (self.root / name).resolve()
        if self.root not in path.parents or not path.is_file() or path.suffix in (".br", ".gz"):
            self.send_error(404)
            return
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        sent, encoding = path, None
        for suffix, name_of_encoding in ((".br", "br"), (".gz", "gzip")):
            candidate = path.with_name(path.name + suffix)
            if name_of_encoding in accepted and candidate.is_file():
                sent, encoding = candidate, name_of_encoding
                break
        stat = sent.stat()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(path.suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")
        if path.name in REVALIDATE:
            self.send_header("Cache-Control", "no-cache")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if body:
            with open(sent, "rb") as source:
                while chunk := source.read(1 << 16):
                    self.wfile.write(chunk)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    folder = pathlib.Path(sys.argv[1]).resolve()
    if not (folder / "index.html").is_file():
        sys.exit(f"{sys.argv[1]}: no index.html; build the page first (tools/web.sh build)")
    Handler.root = folder
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8031
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
