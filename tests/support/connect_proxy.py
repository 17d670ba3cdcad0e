#!/usr/bin/python3
"""A small HTTP CONNECT proxy for tests that checks "Proxy-Authorization".

    connect_proxy.py --listen ADDRESS [--user USER --password PASSWORD]

Prints the port on the first line of standard output, then "tunnel <host:port>" for every tunnel it
opened and "refused" for every request it refused (407 without the expected Basic credentials, 405 for
anything but CONNECT); serves until it is killed. Unlike tinyproxy's BasicAuth, the password may hold
any character.
"""

import argparse
import base64
import select
import socket
import sys
import threading


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def read_head(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            return None, b""
        data += chunk
        if len(data) > 65536:
            return None, b""
    head, rest = data.split(b"\r\n\r\n", 1)
    return head.decode("latin-1"), rest


def pump(a, b):
    sockets = [a, b]
    while True:
        readable, _, _ = select.select(sockets, [], [], 30)
        if not readable:
            return
        for s in readable:
            data = s.recv(65536)
            if not data:
                return
            (b if s is a else a).sendall(data)


def serve(conn, expected):
    try:
        head, rest = read_head(conn)
        if head is None:
            return
        lines = head.split("\r\n")
        parts = lines[0].split(" ")
        headers = {}
        for line in lines[1:]:
            if ":" in line:
                name, value = line.split(":", 1)
                headers[name.strip().lower()] = value.strip()
        if len(parts) < 2 or parts[0] != "CONNECT":
            say("refused")
            conn.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
            return
        if expected is not None and headers.get("proxy-authorization") != expected:
            say("refused")
            conn.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                         b"Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n")
            return
        host, port = parts[1].rsplit(":", 1)
        upstream = socket.create_connection((host.strip("[]"), int(port)), timeout=10)
        say("tunnel " + parts[1])
        conn.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        if rest:
            upstream.sendall(rest)
        pump(conn, upstream)
        upstream.close()
    except OSError:
        pass
    finally:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen", default="127.0.0.1")
    parser.add_argument("--user")
    parser.add_argument("--password", default="")
    args = parser.parse_args()
    expected = None
    if args.user is not None:
        token = base64.b64encode((args.user + ":" + args.password).encode("utf-8")).decode("ascii")
        expected = "Basic " + token
    family = socket.AF_INET6 if ":" in args.listen else socket.AF_INET
    server = socket.socket(family, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((args.listen, 0))
    server.listen(16)
    say(str(server.getsockname()[1]))
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, expected), daemon=True).start()


if __name__ == "__main__":
    main()
