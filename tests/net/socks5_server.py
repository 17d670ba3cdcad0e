#!/usr/bin/python3
"""Small SOCKS5 proxy on 127.0.0.1 (RFC 1928, with the user name and password method of RFC 1929 when
--user is given). Prints its port on the first line of standard output, then one line per connection:
"CONNECT <atyp> <host>:<port> user=<user>" or "AUTH FAILED user=<user>". Relays only to 127.0.0.1 or
localhost and runs until it is killed.

    socks5_server.py [--user NAME --password TEXT]
"""

import argparse
import socket
import struct
import sys
import threading

LOCK = threading.Lock()


def say(line):
    with LOCK:
        print(line, flush=True)


def recv_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def relay(source, target):
    try:
        while True:
            chunk = source.recv(65536)
            if not chunk:
                break
            target.sendall(chunk)
    except OSError:
        pass
    finally:
        for s in (source, target):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def serve(conn, args):
    user = ""
    try:
        version, count = recv_exact(conn, 2)
        methods = recv_exact(conn, count)
        wanted = 2 if args.user is not None else 0
        if version != 5 or wanted not in methods:
            conn.sendall(b"\x05\xff")
            say("NO METHOD offered=%s" % list(methods))
            return
        conn.sendall(bytes([5, wanted]))
        if wanted == 2:
            _, ulen = recv_exact(conn, 2)
            user = recv_exact(conn, ulen).decode("utf-8", "replace")
            (plen,) = recv_exact(conn, 1)
            password = recv_exact(conn, plen).decode("utf-8", "replace")
            if user != args.user or password != args.password:
                conn.sendall(b"\x01\x01")
                say("AUTH FAILED user=%s" % user)
                return
            conn.sendall(b"\x01\x00")
        _, command, _, atyp = recv_exact(conn, 4)
        if atyp == 1:
            host = socket.inet_ntoa(recv_exact(conn, 4))
        elif atyp == 3:
            (hlen,) = recv_exact(conn, 1)
            host = recv_exact(conn, hlen).decode()
        else:
            host = socket.inet_ntop(socket.AF_INET6, recv_exact(conn, 16))
        (port,) = struct.unpack("!H", recv_exact(conn, 2))
        if command != 1 or host not in ("127.0.0.1", "localhost"):
            conn.sendall(b"\x05\x02\x00\x01\x00\x00\x00\x00\x00\x00")
            say("REFUSED %s:%d" % (host, port))
            return
        upstream = socket.create_connection(("127.0.0.1", port), timeout=10)
        upstream.settimeout(None)
        conn.sendall(b"\x05\x00\x00\x01\x7f\x00\x00\x01" + struct.pack("!H", upstream.getsockname()[1]))
        say("CONNECT %d %s:%d user=%s" % (atyp, host, port, user))
        threading.Thread(target=relay, args=(upstream, conn), daemon=True).start()
        relay(conn, upstream)
    except (OSError, ConnectionError):
        pass
    finally:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user")
    parser.add_argument("--password", default="")
    args = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, args), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
