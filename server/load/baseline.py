#!/usr/bin/env python3
"""A trivial server that answers the game's two requests, as a baseline for measurements.

It hands out a random token and answers every result "OK" without reading or storing it:
Python's own threading HTTP server, HTTP/1.1 with kept connections, nothing else. Usage:
    python3 server/load/baseline.py PORT [--nodelay]
With Python's defaults an answer's header and body leave in two packets, and a client that
keeps its connection waits for the delayed acknowledgement between them (about 40 ms);
--nodelay sends them without that wait (TCP_NODELAY). It prints
"listening on http://127.0.0.1:PORT" (PORT 0: a free one) and serves until killed.
"""
import http.server
import secrets
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = "--nodelay" in sys.argv

    def do_GET(self):
        if "version" in self.path:
            body = ("Korvane|1|0|120|%s|" % secrets.token_hex(16)).encode()
        else:
            body = b"OK\n"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
server.daemon_threads = True
print("listening on http://127.0.0.1:%d" % server.server_address[1], flush=True)
server.serve_forever()
