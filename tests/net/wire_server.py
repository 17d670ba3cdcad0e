#!/usr/bin/python3
"""One-connection-at-a-time HTTPS server on 127.0.0.1 that answers every request with what it saw on the
wire, as JSON: the request line, the header lines in the order sent, and for a multipart form the parts
as Python's email parser reads them.

    wire_server.py --cert server.pem --key server-key.pem [--count N]

Prints the port on the first line of standard output, then serves N requests (default 1) and exits.
Answer: {"method", "target", "headers": [[name, value], ...], "body_size",
         "parts": [{"name", "filename", "content_type", "content_hex"}, ...] or null}
"""

import argparse
import email
import email.policy
import json
import socket
import ssl
import sys


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            raise ConnectionError("connection closed inside the header")
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("utf-8").split("\r\n")
    method, target, _ = lines[0].split(" ", 2)
    headers = []
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers.append([name, value.strip()])
    length = 0
    for name, value in headers:
        if name.lower() == "content-length":
            length = int(value)
    while len(body) < length:
        chunk = conn.recv(65536)
        if not chunk:
            raise ConnectionError("connection closed inside the body")
        body += chunk
    return method, target, headers, body


def parse_parts(headers, body):
    content_type = next((v for n, v in headers if n.lower() == "content-type"), "")
    if not content_type.lower().startswith("multipart/"):
        return None
    message = email.message_from_bytes(b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body,
                                       policy=email.policy.HTTP)
    if message.defects:
        raise ValueError("multipart body has defects: %r" % message.defects)
    parts = []
    for part in message.iter_parts():
        disposition = part.get("Content-Disposition", "")
        if not str(disposition).startswith("form-data"):
            raise ValueError("part without form-data disposition")
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_filename(),
            "content_type": part.get("Content-Type"),
            "content_hex": part.get_payload(decode=True).hex(),
        })
    return parts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--count", type=int, default=1)
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    listener.settimeout(60)
    print(listener.getsockname()[1], flush=True)

    served = 0
    while served < args.count:
        raw, _ = listener.accept()
        raw.settimeout(30)
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (ssl.SSLError, OSError) as error:
            # A client that refuses the certificate counts as served.
            print("handshake failed: %s" % error, file=sys.stderr, flush=True)
            raw.close()
            served += 1
            continue
        with conn:
            method, target, headers, body = read_request(conn)
            answer = json.dumps({
                "method": method,
                "target": target,
                "headers": headers,
                "body_size": len(body),
                "parts": parse_parts(headers, body),
            }).encode()
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                         b"Content-Length: " + str(len(answer)).encode() + b"\r\n\r\n" + answer)
        served += 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
