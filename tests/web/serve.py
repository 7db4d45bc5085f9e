#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the browser test and prints the port.

--wasm-type gives .wasm files another content type; --missing FILE answers
404 for that file, as a server would that lacks it."""
import argparse
import functools
import http.server
import sys

parser = argparse.ArgumentParser()
parser.add_argument("folder")
parser.add_argument("--wasm-type", default="application/wasm")
parser.add_argument("--missing", default=None)
options = parser.parse_args()


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": options.wasm_type, ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def do_GET(self):
        if options.missing and self.path.split("?")[0].lstrip("/") == options.missing:
            self.send_error(404)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=options.folder))
print(server.server_address[1], flush=True)
sys.stdout.close()
server.serve_forever()
