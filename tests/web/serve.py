#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the browser test as scripts/web --serve
does, and prints the port.

--port takes that port rather than any free one (a page's origin kept across
servers); --wasm-type gives .wasm files another content type; --missing FILE
answers 404 for that file, as a server would that lacks it."""
import argparse
import functools
import http.server
import importlib.machinery
import importlib.util
import os
import sys

loader = importlib.machinery.SourceFileLoader(
    "serve_site", os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "serve-site"))
serve_site = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
loader.exec_module(serve_site)

parser = argparse.ArgumentParser()
parser.add_argument("folder")
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--wasm-type", default="application/wasm")
parser.add_argument("--missing", default=None)
options = parser.parse_args()


class Handler(serve_site.Handler):
    extensions_map = {**serve_site.Handler.extensions_map, ".wasm": options.wasm_type}

    def send_head(self):
        if options.missing and self.path.split("?")[0].lstrip("/") == options.missing:
            self.send_error(404)
            return None
        return super().send_head()

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer.allow_reuse_address = True
server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port),
                                         functools.partial(Handler, directory=options.folder))
print(server.server_address[1], flush=True)
sys.stdout.close()
server.serve_forever()
