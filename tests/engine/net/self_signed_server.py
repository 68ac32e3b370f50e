#!/usr/bin/env python3
"""An HTTPS server on 127.0.0.1 with a certificate nobody trusts, answering "nope" to every GET.

Prints its port on the first line, then serves until its stdin closes or it is killed. A client that
verifies certificates must refuse it; one that does not would read "nope".
"""
import http.server
import os
import ssl
import subprocess
import sys
import tempfile
import threading

d = tempfile.mkdtemp(prefix="leapway-tls-")
key, cert = os.path.join(d, "key.pem"), os.path.join(d, "cert.pem")
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Nope(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "4")
        self.end_headers()
        self.wfile.write(b"nope")

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Nope)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
server.socket = ctx.wrap_socket(server.socket, server_side=True)
for f in (key, cert):
    os.remove(f)
os.rmdir(d)
print(server.server_address[1], flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
sys.stdin.read()
