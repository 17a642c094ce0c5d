#!/usr/bin/env python3
"""The account-registration web service of the tests: an HTTPS server on 127.0.0.1 with a
certificate it makes for itself, driven over a control connection.

    registration-stub.py --control 127.0.0.1:PORT

It connects to the control port and sends, one line each:
    cert <hex of the certificate's DER bytes>
    listening <https port>
    request <method> <path> <content type>|<user agent> <hex of the body, "-" when empty>
The test sends lines that queue the answers of the next requests, one per request in order, each
answered "ok":
    answer <status> <body text to the end of the line>
    answer-long <status> <body length>    a JSON object padded to that many bytes
    redirect <status> <location>
A request without a queued answer gets status 500 and an empty body. The program ends when the
control connection closes.
"""
import argparse
import datetime
import http.server
import ipaddress
import socket
import ssl
import sys
import tempfile
import threading

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.x509.oid import NameOID


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1, written as PEM files; its DER bytes."""
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (
        x509.CertificateBuilder()
        .subject_name(name)
        .issuer_name(name)
        .public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(days=1))
        .not_valid_after(now + datetime.timedelta(days=2))
        .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
        .add_extension(
            x509.SubjectAlternativeName(
                [x509.IPAddress(ipaddress.ip_address("127.0.0.1")), x509.DNSName("127.0.0.1")]
            ),
            critical=False,
        )
        .sign(key, hashes.SHA256())
    )
    cert_file = folder + "/cert.pem"
    key_file = folder + "/key.pem"
    with open(cert_file, "wb") as out:
        out.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(key_file, "wb") as out:
        out.write(
            key.private_bytes(
                serialization.Encoding.PEM,
                serialization.PrivateFormat.TraditionalOpenSSL,
                serialization.NoEncryption(),
            )
        )
    return cert.public_bytes(serialization.Encoding.DER), cert_file, key_file


class Control:
    def __init__(self, address):
        host, port = address.rsplit(":", 1)
        self.sock = socket.create_connection((host, int(port)))
        self.lock = threading.Lock()
        self.answers = []

    def send(self, line):
        with self.lock:
            self.sock.sendall((line + "\n").encode("ascii"))

    def next_answer(self):
        with self.lock:
            return self.answers.pop(0) if self.answers else ("answer", 500, b"")

    def read_lines(self):
        pending = b""
        while True:
            data = self.sock.recv(4096)
            if not data:
                return
            pending += data
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                self.take(line.decode("utf-8").rstrip("\r"))

    def take(self, line):
        word, _, rest = line.partition(" ")
        status, _, value = rest.partition(" ")
        if word == "answer":
            answer = ("answer", int(status), value.encode("utf-8"))
        elif word == "answer-long":
            length = int(value)
            body = b'{"detail":"' + b"x" * max(0, length - 13) + b'"}'
            answer = ("answer", int(status), body[:length] if length >= 13 else body)
        elif word == "redirect":
            answer = ("redirect", int(status), value.encode("utf-8"))
        else:
            self.send("error unknown line")
            return
        with self.lock:
            self.answers.append(answer)
        self.send("ok")


def handler_for(control):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def serve(self):
            length = int(self.headers.get("Content-Length", "0") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            control.send(
                "request %s %s %s|%s %s"
                % (
                    self.command,
                    self.path,
                    self.headers.get("Content-Type", "-"),
                    self.headers.get("User-Agent", "-"),
                    body.hex() or "-",
                )
            )
            kind, status, value = control.next_answer()
            self.send_response(status)
            if kind == "redirect":
                self.send_header("Location", value.decode("utf-8"))
                value = b""
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(value)))
            self.end_headers()
            self.wfile.write(value)

        do_GET = serve
        do_POST = serve

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--control", required=True, help="host:port of the test's control listener")
    args = parser.parse_args()
    control = Control(args.control)
    with tempfile.TemporaryDirectory() as folder:
        der, cert_file, key_file = make_certificate(folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert_file, key_file)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler_for(control))
        server.daemon_threads = True
        server.socket = context.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        control.send("cert " + der.hex())
        control.send("listening %d" % server.server_address[1])
        try:
            control.read_lines()
        finally:
            server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
