#!/usr/bin/env python3
"""Serves the web build's site folder on 127.0.0.1 with the types browsers insist on, and the
precompressed copy of a file (.br, else .gz, written beside it by scripts/web) to a browser that
takes it, as a production server would.
    tools/web/serve.py SITE_DIR [PORT] [--log FILE]
PORT 0: any free port, printed on the first line. --log appends a line "STATUS BYTES PATH" for
every file request (the body's bytes as sent: what a first visit transfers, bench/web/run)."""
import email.utils
import functools
import http.server
import os
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".data": "application/octet-stream",
                      ".ogg": "audio/ogg", ".otf": "font/otf", ".ttf": "font/ttf"}
    ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
    sent_log = None  # a file object, with --log
    sent_lock = threading.Lock()

    def log_sent(self, status, size):
        if self.sent_log:
            with self.sent_lock:
                self.sent_log.write(f"{status} {size} {self.path}\n")
                self.sent_log.flush()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or path.endswith((".br", ".gz")):
            return super().send_head()
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        encoding, served = None, path
        for name, suffix in self.ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                encoding, served = name, path + suffix
                break
        stat = os.stat(served)
        modified = email.utils.formatdate(int(stat.st_mtime), usegmt=True)
        if self.headers.get("If-Modified-Since") == modified:
            self.send_response(304)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            self.log_sent(304, 0)
            return None
        body = open(served, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        self.log_sent(200, stat.st_size)
        return body

    def end_headers(self):
        # Every load checks for a new build; the service worker keeps the offline copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    args = sys.argv[1:]
    if "--log" in args:
        at = args.index("--log")
        if at + 1 >= len(args):
            sys.exit(__doc__)
        Handler.sent_log = open(args[at + 1], "a")
        del args[at:at + 2]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    port = int(args[1]) if len(args) == 2 else 8080
    handler = functools.partial(Handler, directory=args[0])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
