#!/usr/bin/python3
"""A raw HTTPS server on 127.0.0.1 for hostile answers: the request's target says what to send back, and
the bytes go out as written here, with no HTTP library in between.

    raw_answer_server.py --cert server.pem --key server-key.pem [--rsa-key service-key.pem]

Prints the port on the first line of standard output, then "accepted" for every connection and
"request <target>" for every request read; serves until it is killed.

Targets (the query picks the answer; every answer has status 200):
    /nested?levels=N          {"a":{"a":...{"password":"<secret>"}...}} nested N objects deep
    /flat?bytes=N             {"k0000001":1,"k0000002":1,...} of about N bytes
    /size?bytes=N&length=1    N bytes of "x"; with length=1 a Content-Length header, otherwise the
                              connection is closed after the body
    /endless                  "x" without end and without a length, until the client goes away
    /announce?bytes=N         a Content-Length of N, then nothing more

With --rsa-key, a JSON answer to a request that carries "dkey" is enciphered as the service does:
AES-128-ECB with PKCS#7 padding under the body key that "dkey" wraps (RSA PKCS#1 v1.5, Base64).
"""

import argparse
import base64
import socket
import ssl
import sys
import threading
import urllib.parse

from cryptography.hazmat.primitives import padding, serialization
from cryptography.hazmat.primitives.asymmetric import padding as rsa_padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

SECRET = "nested-deep-secret-7731"
CHUNK = 1 << 20


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            raise ConnectionError("connection closed inside the header")
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("utf-8", "replace").split("\r\n")
    target = lines[0].split(" ")[1]
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    length = int(headers.get("content-length", "0"))
    while len(body) < length:
        chunk = conn.recv(65536)
        if not chunk:
            raise ConnectionError("connection closed inside the body")
        body += chunk
    return target, headers


def encipher(body, dkey, rsa_key):
    key = rsa_key.decrypt(base64.b64decode(dkey), rsa_padding.PKCS1v15())
    padder = padding.PKCS7(128).padder()
    plain = padder.update(body) + padder.finalize()
    encryptor = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    return encryptor.update(plain) + encryptor.finalize()


def nested(levels):
    return (b'{"a":' * levels) + ('{"password":"%s"}' % SECRET).encode() + (b"}" * levels)


def flat(size):
    members = []
    total = 2
    i = 0
    while total < size:
        member = b'"k%07d":1' % i
        members.append(member)
        total += len(member) + 1
        i += 1
    return b"{" + b",".join(members) + b"}"


def send_head(conn, length=None):
    head = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
    if length is not None:
        head += b"Content-Length: %d\r\n" % length
    head += b"Connection: close\r\n\r\n"
    conn.sendall(head)


def send_filler(conn, size):
    chunk = b"x" * CHUNK
    left = size
    while left is None or left > 0:
        n = CHUNK if left is None else min(CHUNK, left)
        conn.sendall(chunk[:n])
        if left is not None:
            left -= n


def answer(conn, target, headers, rsa_key):
    url = urllib.parse.urlsplit(target)
    query = dict(urllib.parse.parse_qsl(url.query))
    if url.path in ("/nested", "/flat"):
        body = nested(int(query["levels"])) if url.path == "/nested" else flat(int(query["bytes"]))
        if rsa_key is not None and headers.get("dkey"):
            body = encipher(body, headers["dkey"], rsa_key)
        send_head(conn, len(body))
        conn.sendall(body)
    elif url.path == "/size":
        size = int(query["bytes"])
        send_head(conn, size if query.get("length") == "1" else None)
        send_filler(conn, size)
    elif url.path == "/endless":
        send_head(conn)
        send_filler(conn, None)
    elif url.path == "/announce":
        send_head(conn, int(query["bytes"]))
    else:
        conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")


def serve(conn, rsa_key):
    try:
        target, headers = read_request(conn)
        say("request " + target)
        answer(conn, target, headers, rsa_key)
    except (ConnectionError, ssl.SSLError, OSError):
        pass  # the client went away: that is how the endless answers end
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--rsa-key")
    args = parser.parse_args()

    rsa_key = None
    if args.rsa_key:
        with open(args.rsa_key, "rb") as f:
            rsa_key = serialization.load_pem_private_key(f.read(), password=None)

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    say(str(listener.getsockname()[1]))
    while True:
        raw, _ = listener.accept()
        say("accepted")
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (ssl.SSLError, OSError):
            raw.close()
            continue
        threading.Thread(target=serve, args=(conn, rsa_key), daemon=True).start()


if __name__ == "__main__":
    main()
